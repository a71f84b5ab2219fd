#include <zurtl/console/diagnostics/debug_graphs.h>

#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>

#include <algorithm>

namespace rtl {

float g_rgGraphSlots[kGraphSlotCount] = {};

namespace {

struct SlotRow {
    const char* name;
    float minimum, maximum;
    float red, green, blue;
    GraphSlotID id;
};

// The ids are not in table order: lookups walk the table, so a listing keeps this order.
constexpr SlotRow kSlotRows[] = {
    {"FrameTime", 0, 100, 1, 1, 0, 0},
    {"FrameEndTime", 0, 100, 1, 0, 0, 1},
    {"KroDipCount", 0, 500, 0, 1, 0, 2},
    {"KroTrisCount", 0, 50000, 0, 0, 1, 3},
    {"KroDrvTrisCount", 0, 50000, 1, 1, 1, 9},
    {"KroDrvDipCount", 0, 500, 1, 1, 1, 8},
    {"KroLockCount", 0, 30, 0, 1, 0, 4},
    {"KroResourceCount", 0, 5, 0, 1, 0, 6},
    {"KroDrvResourceCount", 0, 10, 0, 1, 0, 7},
    {"KroFlushCount", 0, 30, 0, 1, 0, 5},
    {"KroVideoMemory", 0, 64, 0, 1, 0, 10},
    {"KroTextureTraffic", 0, 1024, 0, 1, 0, 11},
    {"KroPixelDrawn", 0, 10000000, 0, 1, 0, 12},
    {"KroPixelInstructionCount", 0, 100000000, 0, 1, 0, 13},
    {"KroVertexInstructionCount", 0, 1000000, 0, 1, 0, 14},
    {"Profiler Update AI", 0, 100, 1, 1, 1, 15},
    {"Profiler Update Actors", 0, 50, 1, 1, 1, 16},
    {"Profiler Update Client", 0, 10, 1, 1, 1, 17},
    {"Profiler Update Face", 0, 10, 1, 1, 1, 18},
    {"Profiler Update Frames", 0, 10, 1, 1, 1, 19},
    {"Profiler Update Physics", 0, 50, 1, 1, 1, 20},
    {"Profiler Update Scene", 0, 20, 1, 1, 1, 21},
    {"Profiler Update LUA", 0, 10, 1, 1, 1, 22},
    {"Profiler Update Sound", 0, 10, 1, 1, 1, 23},
    {"Profiler Update Team M-r", 0, 10, 1, 1, 1, 24},
    {"Profiler Rendering", 0, 100, 1, 1, 1, 25},
    {"Profiler Waiting frame end", 0, 100, 1, 1, 1, 26},
    {"Profiler FrameTime", 0, 100, 1, 1, 1, 27},
    {"FindVisStep", 0, 100, 1, 0, 1, 28},
    {"VisObjCount", 0, 100, 1, 1, 0, 29},
    {"ActPortals", 0, 100, 0, 1, 1, 30},
    {"VideoDecodeTime", 0, 100, 1, 1, 1, 31},
    {"VideoFrameDelta", 0, 3, 0, 1, 0, 32},
    {"OpenedFiles", 0, 100, 0, 0, 1, 33},
    {"LuaMemoryUsage", 0, 1500, 1, 0, 1, 34},
    {"Debug0", 0, 100, 1, 1, 1, 35},
    {"Debug1", 0, 100, 1, 1, 1, 36},
    {"Debug2", 0, 100, 1, 1, 1, 37},
    {"Debug3", 0, 100, 1, 1, 1, 38},
    {"Debug4", 0, 100, 1, 1, 1, 39},
};

using SlotTable = std::vector<GraphSlotInfo>;

// Made on first use, so that a producer's load-time constructor may already look a slot up. The entry with an
// empty name and id `kNoGraphSlot` ends the table.
const SlotTable& Table() {
    static const SlotTable table = [] {
        SlotTable rows;
        for (const SlotRow& row : kSlotRows)
            rows.push_back({row.name, row.minimum, row.maximum, row.red, row.green, row.blue, row.id});
        rows.push_back({"", 0, 0, 1, 1, 1, kNoGraphSlot});
        return rows;
    }();
    return table;
}

} // namespace

const GraphSlotInfo* GraphGetSlotInfo(GraphSlotID id) {
    for (const GraphSlotInfo& info : Table()) {
        if (info.id == kNoGraphSlot) break;
        if (info.id == id) return &info;
    }
    return nullptr;
}

GraphSlotID GraphGetSlotID(const com::zustring& name) {
    for (const GraphSlotInfo& info : Table()) {
        if (info.id == kNoGraphSlot) break;
        if (com::iequals(info.name, name) == 0) return info.id;
    }
    return kNoGraphSlot;
}

com::zustring GraphGetSlotName(GraphSlotID id) {
    const GraphSlotInfo* info = GraphGetSlotInfo(id);
    return info ? info->name : com::zustring("unknown");
}

void GraphListGraphSlots() {
    unsigned listed = 0;
    for (const GraphSlotInfo& info : Table()) {
        if (info.id == kNoGraphSlot) break;
        g_pLog->Printf("  %s\n", info.name.c_str());
        ++listed;
    }
    g_pLog->Printf("%u slots\n", listed);
}

struct GraphHistory::Data {
    GraphSlotID slot;
    com::zustring name;
    mt::Color4 colour;
    std::vector<mt::Vector2> points;
    float y;
    float height;
    float scale;
    float offset;
    float minimum;
    float maximum;
};

GraphHistory::GraphHistory(GraphSlotID slot, unsigned int count, const mt::Color4& colour, float minimum, float maximum,
                           float x, float y, float width, float height)
    : m_data(std::make_unique<Data>()) {
    Data& data = *m_data;
    data.slot = slot;
    data.name = GraphGetSlotName(slot);
    data.colour = colour;
    data.y = y;
    data.height = height;
    data.scale = maximum == minimum ? 1.0f : 1.0f / (maximum - minimum);
    data.offset = data.scale * minimum;
    data.minimum = minimum;
    data.maximum = maximum;
    const float middle = y + height * 0.5f;
    const float step = count > 1 ? width / static_cast<float>(count - 1) : 0.0f;
    data.points.reserve(count);
    for (unsigned i = 0; i < count; ++i) data.points.emplace_back(x + static_cast<float>(i) * step, middle);
}

GraphHistory::~GraphHistory() = default;
GraphHistory::GraphHistory(const GraphHistory& other) : m_data(std::make_unique<Data>(*other.m_data)) {}
GraphHistory& GraphHistory::operator=(const GraphHistory& other) {
    if (this != &other) m_data = std::make_unique<Data>(*other.m_data);
    return *this;
}

void GraphHistory::Shift() {
    Data& data = *m_data;
    // A history of no slot has no value to take and none to reset.
    const bool hasSlot = data.slot < kGraphSlotCount;
    const float value = hasSlot ? g_rgGraphSlots[data.slot] : 0.0f;
    if (hasSlot) g_rgGraphSlots[data.slot] = 0.0f;
    if (data.points.empty()) return;
    for (std::size_t i = 0; i + 1 < data.points.size(); ++i) data.points[i].y = data.points[i + 1].y;
    const float share = std::clamp(value * data.scale - data.offset, 0.0f, 1.0f);
    data.points.back().y = data.y + share * data.height;
}

const com::zustring& GraphHistory::GetName() const { return m_data->name; }
const mt::Color4& GraphHistory::GetColor() const { return m_data->colour; }
const std::vector<mt::Vector2>& GraphHistory::Get() const { return m_data->points; }
std::pair<float, float> GraphHistory::GetRange() const { return {m_data->minimum, m_data->maximum}; }
GraphSlotID GraphHistory::GetSlot() const { return m_data->slot; }

} // namespace rtl
