/*
 * Shows the tree for debugging, either as boxes in a debug context or as text in the global log.
 * Node boxes are worked out during the descent, by halving the world box at each split. The
 * statistics count records in the tree and its leaf store, while the dump follows the child links
 * and lists what each leaf holds.
 */
#include <zurtl/console/diagnostics/debug_context.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/math/shapes.h>
#include <zurtl/spatial/bsp/tree.h>

#include <string>

namespace bsp {
namespace {

// Shaders of the node boxes, by split axis.
constexpr int kNodeShaders[3] = {13, 14, 15};
constexpr std::int32_t kLabelSize = 16;

// The sizes the statistics count per record.
constexpr unsigned kNodeBytes = 16, kHandleBytes = 40, kLeafBytes = 4, kTreeHandleBytes = 8, kLeafElementBytes = 4,
                   kHandleLeafElementBytes = 8;

} // namespace

void Tree::DrawHandles(dbg::Context* context, std::uint32_t mask, dbg::SHADER shader) {
    // The handles in use form a linked list that ends at -1; a handle's box and its flags lie in
    // separate arrays under the same index.
    for (std::int32_t h = handles_.First(); h != -1; h = handles_[h].next) {
        const internal::HandleRecord& record = handles_[h];
        if ((marks_[h].flags & mask) != 0) context->AddBox(shader, mt::Box3D(record.max, record.min));
    }
}

// The mask and shader arguments are ignored, as each box takes its shader from its node's split
// axis. A root that is itself a leaf draws nothing.
void Tree::DrawTree(dbg::Context* context, std::uint32_t, dbg::SHADER) {
    struct Drawer {
        Tree& tree;
        dbg::Context* context;
        // Recurses into the negative side and loops on the positive one, so the box is passed by
        // value and narrowed in place.
        void Draw(std::int32_t child, mt::Vector3 min, mt::Vector3 max) {
            while (!internal::IsLeaf(child)) {
                const internal::Node& node = tree.nodes_[child];
                const auto shader = static_cast<dbg::SHADER>(kNodeShaders[node.axis]);
                const mt::Box3D box(max, min);
                context->AddBox(shader, box);
                const mt::Vector3 centre = box.GetCenter();
                context->DrawText(shader, centre, com::zustring(std::to_string(child).c_str()), kLabelSize);
                // Both halves meet at the centre: a box from 0 to 8 on the split axis gives 0 to 4
                // and 4 to 8.
                mt::Vector3 negativeMax = max, positiveMin = min;
                float* split[3] = {&negativeMax.x, &negativeMax.y, &negativeMax.z};
                float* splitMin[3] = {&positiveMin.x, &positiveMin.y, &positiveMin.z};
                const float middle[3] = {centre.x, centre.y, centre.z};
                *split[node.axis] = middle[node.axis];
                *splitMin[node.axis] = middle[node.axis];
                // Must come before `min` is overwritten, since the negative half still starts at
                // the old corner.
                Draw(node.negative, min, negativeMax);
                child = node.positive;
                min = positiveMin;
            }
        }
    };
    Drawer{*this, context}.Draw(root_, worldMin_, worldMax_);
}

void Tree::PrintStatistics() {
    // Capacities include free slots, and the bytes use the fixed sizes above rather than `sizeof`.
    const struct {
        const char* label;
        unsigned count, bytes;
    } rows[] = {
        {"Nodes:                ", static_cast<unsigned>(nodes_.Size()), kNodeBytes},
        {"Object handles:       ", static_cast<unsigned>(handles_.Capacity()), kHandleBytes},
        {"Leaves:               ", static_cast<unsigned>(data_.LeafCount()), kLeafBytes},
        {"Tree handles:         ", static_cast<unsigned>(data_.TreeHandleCapacity()), kTreeHandleBytes},
        {"Leaf elements:        ", static_cast<unsigned>(data_.LeafElementCapacity()), kLeafElementBytes},
        {"Handle leaf elements: ", static_cast<unsigned>(data_.HandleLeafElementCapacity()), kHandleLeafElementBytes},
    };
    unsigned total = 0;
    for (const auto& row : rows) {
        rtl::g_pLog->Printf("%s%u, %u bytes\n", row.label, row.count, row.count * row.bytes);
        total += row.count * row.bytes;
    }
    rtl::g_pLog->Printf("\nTotal bytes: %u\n", total);
}

void Tree::DumpChild(std::int32_t child, int depth) {
    if (internal::IsLeaf(child)) {
        rtl::g_pLog->Printf("%*s>leaf n.%d\n", depth, "", internal::LeafOf(child));
        data_.ForEachTreeHandle(internal::LeafOf(child),
                                [](std::int32_t treeHandle) { rtl::g_pLog->Printf("%d\n", treeHandle); });
        return;
    }
    rtl::g_pLog->Printf("%*snode n.%d\n", depth, "", child);
    const internal::Node& node = nodes_[child];
    for (const std::int32_t side : {node.negative, node.positive}) {
        // A leaf keeps its parent's indent: under a node at depth 0, leaves print at 0 and nodes
        // at 1.
        if (internal::IsLeaf(side)) {
            DumpChild(side, depth);
        } else {
            DumpChild(side, depth + 1);
        }
    }
}

void Tree::DumpTree() { DumpChild(root_, 0); }

} // namespace bsp
