#pragma once

#include <zurtl/console/diagnostics/debug_graphs.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ZuStringOutput;

namespace profiler {

/// The call tree of the profiler (see <zurtl/console/profiler/profiler.h>) and the frame step over it. Hosts reach
/// it through the free functions; `Instance` is there for those that read the tree itself.
class ZURTL_API ZuProfile {
public:
    /// Raised by `EndSample` when there is no node to leave.
    class ZURTL_API BadEndProfile {};

    /// One distinct path of sample names. Times are microseconds unless named otherwise.
    struct Node {
        com::zustring name;
        Node* parent = nullptr;
        std::map<com::zustring, std::unique_ptr<Node>> children;
        std::uint32_t id = 0;
        std::uint32_t calls = 0; ///< `BeginSample` calls this frame
        std::uint32_t depth = 0; ///< open nesting count
        std::uint64_t start = 0; ///< when last entered from depth 0
        std::uint64_t lastBegin = 0;
        std::uint64_t accum = 0;    ///< time spent in the node this frame
        double prevAccum = 0;       ///< `accum` of the previous frame
        std::uint64_t peakTime = 0; ///< the last budget overrun, 0 for none
        std::uint32_t budget = 0;   ///< milliseconds per call, 0 for none
        const char* colour = "^7";
        rtl::GraphSlotID graphSlot = rtl::kNoGraphSlot;
        double smoothTotal = 0;  ///< smoothed percentage of the frame
        double smoothParent = 0; ///< smoothed percentage of the parent
        double totalMs = 0;      ///< milliseconds since the last restart
    };

    /// A recent rise of a node's frame time.
    struct Peak {
        const Node* node;
        double msFrame;
        double timeMs;
        double deltaMs;
    };

    ZuProfile();
    ~ZuProfile();
    ZuProfile(const ZuProfile&) = delete;
    ZuProfile& operator=(const ZuProfile&) = delete;

    /// The one profiler.
    static ZuProfile& Instance();

    void BeginSample(const com::zustring& name, unsigned int budget);
    void EndSample();
    /// The frame step while sampling: the report, the peaks, and the counters of the next frame.
    void TimeTick();
    void Restart();

    [[nodiscard]] const Node& Root() const { return m_root; }
    /// Every node but the root, by id.
    [[nodiscard]] const std::map<std::uint32_t, Node*>& NodesById() const { return m_nodesById; }
    /// The peaks, largest rise first.
    [[nodiscard]] const std::vector<Peak>& Peaks() const { return m_peaks; }
    /// The node's names from below the root down, joined by '/'.
    [[nodiscard]] static com::zustring FullPath(const Node& node);

    /// The console command `profiler_printTotalTimes [mask]`.
    void PrintTotalTimes(const char* line);

private:
    void WriteReport(ZuStringOutput& report, std::uint64_t now, std::uint64_t duration);
    void WriteRowsByName(ZuStringOutput& report, Node& parent, std::uint64_t now, std::uint64_t duration,
                         std::uint64_t childSum);
    void WriteSortedRows(ZuStringOutput& report, Node& parent, std::uint64_t now, std::uint64_t duration,
                         std::uint64_t childSum);
    void UpdatePeaks(std::uint64_t now);
    void WritePeaks(ZuStringOutput& report) const;
    void ResetFrame(Node& node);
    void ResetRoot();

    Node m_root;
    std::map<std::uint32_t, Node*> m_nodesById;
    Node* m_current = &m_root;
    std::uint64_t m_frameStart = 0;
    std::uint32_t m_nodeCounter = 0;
    std::vector<Peak> m_peaks;
};

} // namespace profiler
