#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/color.h>
#include <zurtl/math/vector.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

/// Debug graphs: per-frame values plotted as scrolling curves. A fixed table names 40 slots, each with a range and a
/// colour; producers (the profiler, the file statistics, scripts, the host) set or add a frame's value in
/// `rtl::g_rgGraphSlots`, and each `rtl::GraphHistory` that shows a slot takes the value once a frame and sets the
/// slot back to 0. Used by the host's thread only.
///
///     rtl::GraphHistory frames(rtl::GraphGetSlotID("FrameTime"), 100, mt::Color4(1, 1, 0, 1), 0, 100,
///                              10, 10, 200, 50);
///     rtl::g_rgGraphSlots[frames.GetSlot()] += 16.6f;
///     frames.Shift();   // the curve moves on by one point; the slot is 0 again
namespace rtl {

/// A slot number, 0 to 39; `kNoGraphSlot` means none.
using GraphSlotID = std::uint32_t;
inline constexpr GraphSlotID kGraphSlotCount = 40;
inline constexpr GraphSlotID kNoGraphSlot = kGraphSlotCount;

/// An entry of the slot table.
struct ZURTL_API GraphSlotInfo {
    com::zustring name;
    float minimum;
    float maximum;
    float red;
    float green;
    float blue;
    GraphSlotID id;
};

/// This frame's value of every slot, indexed by slot id; zero at load.
extern ZURTL_API float g_rgGraphSlots[kGraphSlotCount];

/// The table entry with that id; null when none (`kNoGraphSlot` included).
ZURTL_API const GraphSlotInfo* GraphGetSlotInfo(GraphSlotID id);
/// The id of the first entry whose name equals `name` without regard to case; `kNoGraphSlot` when none.
ZURTL_API GraphSlotID GraphGetSlotID(const com::zustring& name);
/// The entry's name, or "unknown".
ZURTL_API com::zustring GraphGetSlotName(GraphSlotID id);
/// Lists the slot names in table order on `rtl::g_pLog`, then their number.
ZURTL_API void GraphListGraphSlots();

/// One curve of a slot: `count` points spread over a box, whose heights follow the slot's value frame by frame.
/// Copies are deep: each history owns its points.
class ZURTL_API GraphHistory {
public:
    /// Point i lies at x + i * width / (count - 1) across (a single point at x) and halfway up the box. The value
    /// range maps onto the box's height, `minimum` at `y` and `maximum` at `y + height`.
    GraphHistory(GraphSlotID slot, unsigned int count, const mt::Color4& colour, float minimum, float maximum, float x,
                 float y, float width, float height);
    ~GraphHistory();
    GraphHistory(const GraphHistory& other);
    GraphHistory& operator=(const GraphHistory& other);

    /// Moves every point's height one place back, gives the last point the slot's value clamped to the range, and
    /// sets the slot to 0. Without points only the slot is set to 0; a history of no slot reads 0 and writes nothing.
    void Shift();

    [[nodiscard]] const com::zustring& GetName() const;
    [[nodiscard]] const mt::Color4& GetColor() const;
    [[nodiscard]] const std::vector<mt::Vector2>& Get() const;
    /// Minimum and maximum.
    [[nodiscard]] std::pair<float, float> GetRange() const;
    [[nodiscard]] GraphSlotID GetSlot() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace rtl
