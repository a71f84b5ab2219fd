#include <zurtl/core/text/number_text.h>
#include <zurtl/data/parsers/parser.h>
#include <zurtl/spatial/ambient/internal/zone_files.h>
#include <zurtl/spatial/ambient/zone_a.h>
#include <zurtl/spatial/ambient/zone_files.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

namespace ambient {
namespace {

// A count is not trusted with memory up front: the rest grows with what is really there.
constexpr std::int32_t kMostReserved = 4096;
// A point of the box converts to a lattice coordinate that an int holds.
constexpr float kFarthestCoordinate = 2.0e9f;

using internal::Expect;
using internal::ReadFloat;
using internal::ReadInt;
using internal::ReadVector;

/// `section` "{" "Count:" n, then n items read by `item`, then "}".
template <typename Item, typename ReadItem>
bool ReadSection(ZuParser& parser, const char* section, std::vector<Item>& items, ReadItem readItem) {
    if (!Expect(parser, section) || !Expect(parser, "{") || !Expect(parser, "Count:")) return false;
    const std::int32_t count = ReadInt(parser);
    if (count < 0) return false;
    items.clear();
    items.reserve(static_cast<std::size_t>(std::min(count, kMostReserved)));
    for (std::int32_t i = 0; i < count; ++i) {
        Item item{};
        if (!Expect(parser, "{") || !readItem(item) || !Expect(parser, "}")) return false;
        items.push_back(item);
    }
    return Expect(parser, "}");
}

bool ReadNode(ZuParser& parser, ZoneA::Node& node) {
    for (auto [keyword, field] : {std::pair{"SplitComponent:", &node.SplitComponent},
                                  {"SplitPosition:", &node.SplitPosition},
                                  {"PosChild:", &node.PosChild},
                                  {"NegChild:", &node.NegChild}}) {
        if (!Expect(parser, keyword)) return false;
        *field = ReadInt(parser);
    }
    return true;
}

bool ReadLeaf(ZuParser& parser, ZoneA::Leaf& leaf) {
    if (!Expect(parser, "Min:")) return false;
    leaf.Min = {ReadInt(parser), ReadInt(parser), ReadInt(parser)};
    if (!Expect(parser, "ColorIDs:")) return false;
    for (std::int32_t& id : leaf.ColorIDs) id = ReadInt(parser);
    return true;
}

bool ReadCube(ZuParser& parser, AmbientCube& cube) {
    for (mt::Vector3& color : cube.colors) {
        if (!Expect(parser, "{")) return false;
        ReadVector(parser, color);
        if (!Expect(parser, "}")) return false;
    }
    return true;
}

/// Whether no walk from `start` comes back to a node it passed.
bool Acyclic(const std::vector<ZoneA::Node>& nodes, std::int32_t start) {
    enum : std::uint8_t { kNew, kOnPath, kDone };
    if (start < 0) return true;
    std::vector<std::uint8_t> state(nodes.size(), kNew);
    std::vector<std::pair<std::int32_t, int>> path{{start, 0}};
    state[static_cast<std::size_t>(start)] = kOnPath;
    while (!path.empty()) {
        const std::int32_t node = path.back().first;
        const int side = path.back().second++;
        if (side == 2) {
            state[static_cast<std::size_t>(node)] = kDone;
            path.pop_back();
            continue;
        }
        const ZoneA::Node& n = nodes[static_cast<std::size_t>(node)];
        const std::int32_t child = side == 0 ? n.PosChild : n.NegChild;
        if (child < 0 || state[static_cast<std::size_t>(child)] == kDone) continue;
        if (state[static_cast<std::size_t>(child)] == kOnPath) return false;
        state[static_cast<std::size_t>(child)] = kOnPath;
        path.emplace_back(child, 0);
    }
    return true;
}

std::string Text(float value) { return rtl::ftos(value).c_str(); }

std::string Text(const mt::Vector3& v) { return Text(v.x) + " " + Text(v.y) + " " + Text(v.z); }

} // namespace

bool ZoneA::ParseText(ZuParser& parser) {
    if (!Expect(parser, "{") || !Expect(parser, "StartNode:")) return false;
    StartNode = ReadInt(parser);
    mt::Vector3 min, max;
    if (!Expect(parser, "Min:")) return false;
    ReadVector(parser, min);
    if (!Expect(parser, "Max:")) return false;
    ReadVector(parser, max);
    if (!Expect(parser, "Step:")) return false;
    SetFrame(min, max, ReadFloat(parser));
    const float half = Step * 0.5f;
    Counts = PointCell(Max + mt::Vector3(half, half, half));
    if (!ReadSection(parser, "Nodes", Nodes, [&](Node& node) { return ReadNode(parser, node); }) ||
        !ReadSection(parser, "Leafs", Leafs, [&](Leaf& leaf) { return ReadLeaf(parser, leaf); }) ||
        !ReadSection(parser, "CubeColors", CubeColors, [&](AmbientCube& cube) { return ReadCube(parser, cube); }) ||
        !Expect(parser, "}"))
        return false;

    // Lookups trust the tree; a damaged one is refused here, once.
    if (!internal::SoundFrame(*this)) return false;
    const mt::Vector3 extent = (Max - Min) * (1.0f / Step);
    for (const float e : {extent.x, extent.y, extent.z})
        if (!(std::fabs(e) < kFarthestCoordinate)) return false;
    const auto names = [&](std::int32_t r) {
        return r >= 0 ? static_cast<std::size_t>(r) < Nodes.size() : internal::LeafIndex(r) < Leafs.size();
    };
    if (!names(StartNode)) return false;
    for (const Node& node : Nodes)
        if (node.SplitComponent < 0 || node.SplitComponent > 2 || !names(node.PosChild) || !names(node.NegChild))
            return false;
    for (const Leaf& leaf : Leafs)
        for (const std::int32_t id : leaf.ColorIDs)
            if (id < 0 || static_cast<std::size_t>(id) >= CubeColors.size()) return false;
    return Acyclic(Nodes, StartNode);
}

void ZoneA::WriteText(std::ostream& out) const {
    std::string text = "LightZone {\n";
    text += "  StartNode: " + std::to_string(StartNode) + "\n";
    text += "  Min: " + Text(Min) + "\n";
    text += "  Max: " + Text(Max) + "\n";
    text += "  Step: " + Text(Step) + "\n";
    text += "  Nodes {\n    Count: " + std::to_string(Nodes.size()) + "\n";
    for (const Node& n : Nodes) {
        text += "    { SplitComponent: " + std::to_string(static_cast<std::uint32_t>(n.SplitComponent)) +
                " SplitPosition: " + std::to_string(n.SplitPosition) + " PosChild: " + std::to_string(n.PosChild) +
                " NegChild: " + std::to_string(n.NegChild) + " }\n";
    }
    text += "  }\n  Leafs {\n    Count: " + std::to_string(Leafs.size()) + "\n";
    for (const Leaf& leaf : Leafs) {
        text += "    { Min: " + std::to_string(leaf.Min.x) + " " + std::to_string(leaf.Min.y) + " " +
                std::to_string(leaf.Min.z) + " ColorIDs: ";
        for (const std::int32_t id : leaf.ColorIDs) text += std::to_string(static_cast<std::uint32_t>(id)) + " ";
        text += "}\n";
    }
    text += "  }\n  CubeColors {\n    Count: " + std::to_string(CubeColors.size()) + "\n";
    for (const AmbientCube& cube : CubeColors) {
        text += "    {\n";
        for (const mt::Vector3& color : cube.colors) text += "      { " + Text(color) + " }\n";
        text += "    }\n";
    }
    text += "  }\n}\n";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace internal {

bool LoadAVMZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones) {
    return LoadTextZones(fileManager, name, zones, false,
                         [](ZuParser& parser) { return std::make_unique<ZoneA>(parser, ZoneA::kTreeText); });
}

} // namespace internal

bool ConvertAS2AVM(ZuFileManager* fileManager, const com::zustring& input, const com::zustring& output) {
    return internal::ConvertSampleFile(
        fileManager, input, output, "AS to AVM",
        [](ZuParser& parser) { return std::make_unique<ZoneA>(parser, ZoneA::kSampleText); },
        [](std::ostream& out, const std::vector<std::unique_ptr<ZoneBase>>& zones) {
            for (const auto& zone : zones) static_cast<const ZoneA&>(*zone).WriteText(out);
            return out.good();
        });
}

} // namespace ambient
