// The frame step and the report that it writes: the rows of one node's children, the time they leave, the peaks.

#include <zurtl/console/profiler/profile_tree.h>
#include <zurtl/console/profiler/profiler.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/core/time/clocks.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace profiler {
namespace {

constexpr std::uint64_t kVisibleFor = 60'000'000;     // a child not entered for 60 s leaves the rows
constexpr std::uint64_t kWarningHold = 1'000'000;     // a budget colour holds for a second after the last overrun
constexpr double kSmoothingPerMicrosecond = 0.000004; // a frame of 250 ms replaces the smoothed value
constexpr std::size_t kMaxRows = 14;
constexpr std::size_t kNameWidth = 17;
constexpr std::size_t kPeakNameWidth = 50;
constexpr std::size_t kPeakNameHalf = 24;
constexpr double kRedPeakShare = 0.5; // a rise of half the frame time or more
constexpr double kMicrosecondsPerMillisecond = 1000.0;
constexpr double kPercent = 100.0;

constexpr unsigned kLogRed = 1;
constexpr unsigned kLogYellow = 2;
constexpr unsigned kLogWhite = 4;

const char* const kRed = "^1";
const char* const kYellow = "^3";
const char* const kWhite = "^7";

const std::string kRule(74, '-');

rtl::ZuBBVar s_peakHistorySize("profiler_peakHistorySize", "5", "A", "Profiler peaks history size", true);
rtl::ZuBBVar s_peakHistoryTime("profiler_peakHistoryTime", "5", "A", "Profiler peaks history time", true);
rtl::ZuBBVar s_minPeakDelta("profiler_minPeakDelta", "5000", "A", "Profiler peaks minimum delta", true);

struct ReportParameters {
    std::uint32_t parentId = 0;
    sort order = kByName;
    std::uint32_t logMask = 0;
    float budgetScale = 1.0f;
};

ReportParameters& Parameters() {
    static ReportParameters parameters;
    return parameters;
}

// The report's text; made on first use, which the profiler's construction at load is.
ZuStringOutput& ReportSink() {
    static ZuStringOutput sink;
    return sink;
}

const char* OrderName(sort order) {
    switch (order) {
        case kByParent:
            return "parent";
        case kByTotal:
            return "total";
        case kByCalls:
            return "ncalls";
        default:
            return "name";
    }
}

bool IsVisible(const ZuProfile::Node& node, std::uint64_t now) { return now - node.lastBegin <= kVisibleFor; }

double Share(double part, double whole) { return whole == 0 ? 0.0 : part * kPercent / whole; }

double MsFrame(const ZuProfile::Node& node) { return static_cast<double>(node.accum) / kMicrosecondsPerMillisecond; }

double MsCall(const ZuProfile::Node& node) { return node.calls == 0 ? 0.0 : MsFrame(node) / node.calls; }

void Smooth(ZuProfile::Node& node, std::uint64_t duration, std::uint64_t childSum) {
    const double accum = static_cast<double>(node.accum);
    const double k = std::clamp(static_cast<double>(duration) * kSmoothingPerMicrosecond, 0.0, 1.0);
    node.smoothParent = node.smoothParent * (1 - k) + Share(accum, static_cast<double>(childSum)) * k;
    node.smoothTotal = node.smoothTotal * (1 - k) + Share(accum, static_cast<double>(duration)) * k;
}

void UpdateBudgetColour(ZuProfile::Node& node, std::uint64_t now, float budgetScale) {
    // The scale comes from the host: a negative, huge or NaN one must not make the conversion undefined.
    const auto limit = rtl::ClampedCast<std::uint32_t>(static_cast<float>(node.budget) * budgetScale);
    if (limit == 0 && node.peakTime == 0) {
        node.colour = kWhite;
        return;
    }
    const double msCall = MsCall(node);
    if (msCall > 2.0 * limit) {
        node.colour = kRed;
        node.peakTime = now;
    } else if (msCall > limit) {
        node.colour = kYellow;
        node.peakTime = now;
    } else if (node.peakTime == 0) {
        node.colour = kWhite;
    } else if (node.peakTime + kWarningHold < now) {
        node.peakTime = 0;
        node.colour = kWhite;
    }
}

void Plot(const ZuProfile::Node& node) {
    if (node.graphSlot < rtl::kGraphSlotCount) rtl::g_rgGraphSlots[node.graphSlot] = static_cast<float>(MsFrame(node));
}

unsigned LogBit(const char* colour) {
    if (com::stricmp(colour, kRed) == 0) return kLogRed;
    if (com::stricmp(colour, kYellow) == 0) return kLogYellow;
    if (com::stricmp(colour, kWhite) == 0) return kLogWhite;
    return 0;
}

com::zustring RowName(const com::zustring& name) {
    if (name.length() <= kNameWidth) return name;
    return com::zustring(name, 0, kNameWidth) + "..";
}

void WriteRow(ZuStringOutput& report, const char* colour, std::uint32_t id, const com::zustring& name,
              double smoothParent, double smoothTotal, double msFrame, double msCall, std::uint32_t calls) {
    const com::zustring row =
        com::fmt("%s|%4u | %-19s | %7.2f| %7.2f| %7.2f | %7.2f | %3u  |%s\n", colour, id, RowName(name).c_str(),
                 smoothParent, smoothTotal, msFrame, msCall, calls, kWhite);
    report.Printf("%s", row.c_str());
    if ((Parameters().logMask & LogBit(colour)) != 0) rtl::g_pLog->Printf("%s", row.c_str());
}

void WriteNodeRow(ZuStringOutput& report, const ZuProfile::Node& node, const char* colour) {
    WriteRow(report, colour, node.id, node.name, node.smoothParent, node.smoothTotal, MsFrame(node), MsCall(node),
             node.calls);
}

void WriteFiller(ZuStringOutput& report) {
    report.Printf("|     |                  ...|        |        |         |         |      |\n");
}

} // namespace

void ZuProfile::TimeTick() {
    const std::uint64_t now = Sys_GetTime6();
    // Samples are all closed at a frame's end; one left open does not carry its nesting into the next frame.
    m_current = &m_root;
    if (m_frameStart == 0) {
        m_frameStart = now;
        return;
    }
    ZuStringOutput& report = ReportSink();
    report.ClearString();
    WriteReport(report, now, now - m_frameStart);
    ResetFrame(m_root);
    m_frameStart = now;
}

void ZuProfile::WriteReport(ZuStringOutput& report, std::uint64_t now, std::uint64_t duration) {
    ReportParameters& parameters = Parameters();
    if (parameters.order < kByName || parameters.order > kByCalls) parameters.order = kByName;
    const auto chosen = m_nodesById.find(parameters.parentId);
    Node& parent = chosen == m_nodesById.end() ? m_root : *chosen->second;

    report.Printf("\n");
    report.Printf("^6Profiling by parent: %s, sorting by %s\n", parent.name.c_str(), OrderName(parameters.order));
    report.Printf("Max work time scale: %.1f, frame duration: %.2fms\n\n", static_cast<double>(parameters.budgetScale),
                  static_cast<double>(duration) / kMicrosecondsPerMillisecond);
    report.Printf("^7|  id | Name:               |%%Parent | %%Total |Ms/Frames| Ms/Call |NCalls|\n");
    report.Printf("%s\n", kRule.c_str());

    std::uint64_t childSum = 0;
    for (const auto& [name, child] : parent.children) childSum += child->accum;
    if (parameters.order == kByName) {
        WriteRowsByName(report, parent, now, duration, childSum);
    } else {
        WriteSortedRows(report, parent, now, duration, childSum);
    }

    // Time sampled before the first frame after a restart counts in the next frame, and may exceed it.
    const std::uint64_t other = duration > childSum ? duration - childSum : 0;
    report.Printf("%s\n", kRule.c_str());
    WriteRow(report, kWhite, 0, "Other", 0, Share(static_cast<double>(other), static_cast<double>(duration)),
             static_cast<double>(other) / kMicrosecondsPerMillisecond, 0, 0);
    report.Printf("%s\n\n", kRule.c_str());

    UpdatePeaks(now);
    WritePeaks(report);
}

void ZuProfile::WriteRowsByName(ZuStringOutput& report, Node& parent, std::uint64_t now, std::uint64_t duration,
                                std::uint64_t childSum) {
    const float budgetScale = Parameters().budgetScale;
    std::size_t printed = 0;
    for (auto child = parent.children.begin(); child != parent.children.end(); ++child) {
        Node& node = *child->second;
        if (!IsVisible(node, now)) continue;
        Smooth(node, duration, childSum);
        UpdateBudgetColour(node, now, budgetScale);
        Plot(node);
        WriteNodeRow(report, node, node.colour);
        if (++printed == kMaxRows && std::next(child) != parent.children.end()) {
            WriteFiller(report);
            return;
        }
    }
}

void ZuProfile::WriteSortedRows(ZuStringOutput& report, Node& parent, std::uint64_t now, std::uint64_t duration,
                                std::uint64_t childSum) {
    const sort order = Parameters().order;
    struct Keyed {
        double key;
        Node* node;
    };
    std::vector<Keyed> rows;
    for (const auto& [name, child] : parent.children) {
        Node& node = *child;
        if (!IsVisible(node, now)) continue;
        Smooth(node, duration, childSum);
        const double accum = static_cast<double>(node.accum);
        const double key = order == kByParent  ? Share(accum, static_cast<double>(childSum))
                           : order == kByTotal ? Share(accum, static_cast<double>(duration))
                                               : static_cast<double>(node.calls);
        rows.push_back({key, &node});
    }
    // Largest first; equal keys keep the order of the names, which the children come in.
    std::stable_sort(rows.begin(), rows.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Plot(*rows[i].node);
        WriteNodeRow(report, *rows[i].node, kRed);
        if (i + 1 == kMaxRows && i + 1 < rows.size()) {
            WriteFiller(report);
            return;
        }
    }
}

void ZuProfile::UpdatePeaks(std::uint64_t now) {
    const double nowMs = static_cast<double>(now) / kMicrosecondsPerMillisecond;
    const double lifeMs = static_cast<double>(s_peakHistoryTime.GetFloat()) * 1000.0;
    std::erase_if(m_peaks, [&](const Peak& peak) { return peak.timeMs < nowMs - lifeMs; });
    const std::size_t kept = static_cast<std::size_t>(std::max(0, s_peakHistorySize.GetInt()));
    const double minDelta = s_minPeakDelta.GetInt();
    for (const auto& entry : m_nodesById) {
        const Node* node = entry.second;
        const double delta = static_cast<double>(node->accum) - node->prevAccum;
        if (delta < minDelta) continue;
        const double deltaMs = delta / kMicrosecondsPerMillisecond;
        const auto own = std::find_if(m_peaks.begin(), m_peaks.end(), [&](const Peak& p) { return p.node == node; });
        if (own != m_peaks.end()) {
            if (own->deltaMs >= deltaMs) continue;
            m_peaks.erase(own);
        }
        const auto at =
            std::find_if(m_peaks.begin(), m_peaks.end(), [&](const Peak& p) { return !(p.deltaMs > deltaMs); });
        if (m_peaks.size() < kept || at != m_peaks.end()) m_peaks.insert(at, {node, MsFrame(*node), nowMs, deltaMs});
        if (m_peaks.size() > kept) m_peaks.resize(kept);
    }
}

void ZuProfile::WritePeaks(ZuStringOutput& report) const {
    report.Printf("^6%s\n", kRule.c_str());
    report.Printf("| Name                                               |Ms/Frames|  Delta  |\n");
    report.Printf("%s\n", kRule.c_str());
    for (const Peak& peak : m_peaks) {
        std::string name = FullPath(*peak.node).c_str();
        if (name.size() > kPeakNameWidth) {
            name = name.substr(0, kPeakNameHalf) + ".." + name.substr(name.size() - kPeakNameHalf);
        } else {
            name.resize(kPeakNameWidth, ' ');
        }
        const double share = peak.deltaMs / peak.msFrame;
        const char* colour = std::isnan(share) || share >= kRedPeakShare ? kRed : "^6";
        report.Printf("%s| %s | %7.2f | %7.2f |%s\n", colour, name.c_str(), peak.msFrame, peak.deltaMs, "^6");
    }
    report.Printf("%s\n", kRule.c_str());
}

const com::zustring& DumpToOutput(unsigned int parentId, sort order, unsigned int logMask, float budgetScale) {
    Parameters() = {parentId, order, logMask, budgetScale};
    return ReportSink().GetString();
}

} // namespace profiler
