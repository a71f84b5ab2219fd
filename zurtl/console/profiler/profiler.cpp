#include <zurtl/console/profiler/profiler.h>

#include <zurtl/console/commands/command_binder.h>
#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/console/profiler/path_mask.h>
#include <zurtl/console/profiler/profile_tree.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/core/time/clocks.h>

namespace profiler {
namespace {

constexpr std::uint64_t kNotEntered = ~std::uint64_t{0};
constexpr double kMicrosecondsPerMillisecond = 1000.0;
constexpr double kMillisecondsPerSecond = 1000.0;

// Requested by `SetIsOn`; sampling follows it at each tick.
constinit bool g_requested = false;

// The profiler's console commands, bound for the life of the process.
rtl::CommandBinder<ZuProfile>& Commands() {
    static rtl::CommandBinder<ZuProfile> commands;
    return commands;
}

// Built at load at the latest, so that its command is there before the host runs.
[[maybe_unused]] const ZuProfile& s_builtAtLoad = ZuProfile::Instance();

} // namespace

ZuProfile::ZuProfile() {
    ResetRoot();
    Commands().Bind(this, &ZuProfile::PrintTotalTimes, "profiler_printTotalTimes", 0,
                    "Print total times since start of profiling.");
}

ZuProfile::~ZuProfile() = default;

ZuProfile& ZuProfile::Instance() {
    // Made before the binder that unregisters its command, so that it goes after it.
    Commands();
    static ZuProfile profile;
    return profile;
}

void ZuProfile::ResetRoot() {
    m_root.name = "Root";
    m_root.parent = nullptr;
    m_root.children.clear();
    m_root.id = 0;
    m_root.calls = m_root.depth = 0;
    m_root.start = m_root.lastBegin = m_root.accum = 0;
    m_root.prevAccum = 0;
    m_root.peakTime = 0;
    m_root.budget = 0;
    m_root.colour = "^7";
    m_root.graphSlot = rtl::kNoGraphSlot;
    m_root.smoothTotal = m_root.smoothParent = m_root.totalMs = 0;
}

void ZuProfile::BeginSample(const com::zustring& name, unsigned int budget) {
    auto found = m_current->children.find(name);
    if (found == m_current->children.end()) {
        auto node = std::make_unique<Node>();
        node->name = name;
        node->parent = m_current;
        node->id = ++m_nodeCounter;
        node->budget = budget;
        node->graphSlot = rtl::GraphGetSlotID("Profiler " + name);
        m_nodesById.emplace(node->id, node.get());
        found = m_current->children.emplace(name, std::move(node)).first;
    }
    Node& node = *found->second;
    m_current = &node;
    ++node.calls;
    if (node.depth++ == 0) node.start = node.lastBegin = Sys_GetTime6();
}

void ZuProfile::EndSample() {
    if (!m_current) throw BadEndProfile();
    // At the root, or at a node whose frame ended while it was open, there is nothing to leave.
    if (m_current == &m_root || m_current->depth == 0) {
        m_current = &m_root;
        return;
    }
    Node& node = *m_current;
    if (--node.depth != 0) return;
    if (node.calls != 0) node.accum += Sys_GetTime6() - node.start;
    m_current = node.parent;
}

void ZuProfile::ResetFrame(Node& node) {
    node.prevAccum = static_cast<double>(node.accum);
    node.totalMs += static_cast<double>(node.accum) / kMicrosecondsPerMillisecond;
    node.accum = 0;
    node.calls = 0;
    node.depth = 0;
    node.start = kNotEntered;
    for (auto& [name, child] : node.children) ResetFrame(*child);
}

void ZuProfile::Restart() {
    m_current = &m_root;
    m_nodesById.clear();
    m_peaks.clear();
    ResetRoot();
    m_frameStart = 0;
    m_nodeCounter = 0;
}

com::zustring ZuProfile::FullPath(const Node& node) {
    if (!node.parent || !node.parent->parent) return node.name;
    return FullPath(*node.parent) + "/" + node.name;
}

void ZuProfile::PrintTotalTimes(const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() > 2) {
        *rtl::g_pLog << "Syntax: profiler_printTotalTimes [mask]";
        return;
    }
    const PathMask mask(tokens.Argc() == 2 ? tokens[1] : "");
    double sumMs = 0;
    for (const auto& [id, node] : m_nodesById) {
        const com::zustring path = FullPath(*node);
        if (!mask.Matches({path.c_str(), path.length()})) continue;
        *rtl::g_pLog << path << " : " << rtl::dtos(node->totalMs / kMillisecondsPerSecond) << " sec\n";
        sumMs += node->totalMs;
    }
    *rtl::g_pLog << "[Total] : " << rtl::dtos(sumMs / kMillisecondsPerSecond) << " sec\n";
}

void SetIsOn(bool on) { g_requested = on; }

namespace internal {

constinit bool g_sampling = false;

void BeginSampling(const com::zustring& name, unsigned int budget) { ZuProfile::Instance().BeginSample(name, budget); }

void EndSampling() { ZuProfile::Instance().EndSample(); }

} // namespace internal

void TimeTick() {
    internal::g_sampling = g_requested;
    if (internal::g_sampling) ZuProfile::Instance().TimeTick();
}

void Restart() { ZuProfile::Instance().Restart(); }

} // namespace profiler
