#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// The profiler: where a host's frame time goes. The host brackets pieces of work with named samples, which nest;
/// each distinct path of names is a node of a call tree. Once a frame, with no sample open, the host calls
/// `profiler::TimeTick`, which writes the report of the frame just ended (see `profiler::DumpToOutput`), tracks time
/// peaks, feeds the debug-graph slots named "Profiler " and a sample's name, and starts the next frame. Sampling
/// starts off; `SetIsOn` takes effect at the next tick. One profiler per process, used by the host's thread only.
///
///     profiler::SetIsOn(true);
///     for (;;) {
///         {
///             ZuProfileInstance sample(s_physicsName, 5);   // a budget of 5 ms per call
///             StepPhysics();
///         }
///         profiler::TimeTick();
///         DrawText(profiler::DumpToOutput(0, profiler::kByTotal, 0, 1.0f));
///     }
///
/// Samples take their names as strings: keep them in static strings, so that sampling allocates nothing.
namespace profiler {

/// The orders of the report's rows.
enum sort : int {
    kByName = 0,   ///< by name, with budget colours
    kByParent = 1, ///< by share of the parent, largest first
    kByTotal = 2,  ///< by share of the frame, largest first
    kByCalls = 3,  ///< by calls, most first
};

namespace internal {

/// Whether this frame samples; read inline, so that a sample costs next to nothing while the profiler is off.
extern ZURTL_API bool g_sampling;
ZURTL_API void BeginSampling(const com::zustring& name, unsigned int budget);
ZURTL_API void EndSampling();

} // namespace internal

/// Requests sampling on or off from the next `TimeTick` on.
ZURTL_API void SetIsOn(bool on);
/// While sampling, enters the sample of that name inside the one open. `budget` is the sample's time budget in
/// milliseconds per call (0 for none); the first call on a path sets it.
inline void BeginSample(const com::zustring& name, unsigned int budget) {
    if (internal::g_sampling) internal::BeginSampling(name, budget);
}
/// While sampling, leaves the sample open. One without a matching `BeginSample` does nothing.
inline void EndSample() {
    if (internal::g_sampling) internal::EndSampling();
}
/// The frame step; call it once a frame with no sample open. A sample left open loses its time.
ZURTL_API void TimeTick();
/// Forgets every sample and peak. Not while a sample is open.
ZURTL_API void Restart();

/// Chooses the report of the next ticks and returns the text of the last one: the children of the node numbered
/// `parentId` (the whole frame when no node has that number, 0 included) in the given order, each row's share of its
/// parent and of the frame, its time and calls, the time that the rows leave, and the recent peaks. In the order by
/// name a row turns yellow above its budget times `budgetScale` and red above twice that, and stays so for a second.
/// Rows are also echoed on `rtl::g_pLog` by colour: `logMask` bit 1 for red, 2 for yellow, 4 for white rows. The text
/// stays valid until the next tick.
ZURTL_API const com::zustring& DumpToOutput(unsigned int parentId, sort order, unsigned int logMask, float budgetScale);

/// Pause and resume the external sampling profiler that the module "vtuneapi.dll" drives, when that module and its
/// functions can be loaded; otherwise nothing. A module that is missing is looked for again on the next call.
ZURTL_API void VTunePause();
ZURTL_API void VTuneResume();

} // namespace profiler

/// A sample for the life of a scope.
///
///     {
///         ZuProfileInstance sample(s_renderName, 0);
///         Render();
///     }
class ZuProfileInstance {
public:
    ZuProfileInstance(const com::zustring& name, unsigned int budget) { profiler::BeginSample(name, budget); }
    ~ZuProfileInstance() { profiler::EndSample(); } // NOLINT(bugprone-exception-escape): a tree always has its root
    ZuProfileInstance(const ZuProfileInstance&) = delete;
    ZuProfileInstance& operator=(const ZuProfileInstance&) = delete;
};
