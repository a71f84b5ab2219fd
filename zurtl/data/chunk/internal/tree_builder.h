#pragma once

#include <zurtl/core/text/zustring.h>
#include <zurtl/data/chunk/chunk.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtl::chunk_detail {

/// How both chunk readers build a tree: nodes open and close as the file nests them, items are added to the open
/// node as `ZuChunkNode::Add` would add them, and time-marked nodes are dropped with everything inside them. The
/// builder also lets repeated names share one string, and keeps a node with many items from being searched item by
/// item. The readers parse; the builder decides what the tree becomes.
class TreeBuilder {
public:
    explicit TreeBuilder(ZuChunk& chunk);
    ~TreeBuilder();
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    [[nodiscard]] ZuChunkNode* Top() { return chunk_.GetTopNode(); }
    /// The nesting of the open node: 0 in the top node's body.
    [[nodiscard]] int Depth() const { return static_cast<int>(frames_.size()) - 1; }

    /// A name read from a file: a string shared with the earlier names of the same text that the builder still
    /// remembers, and its hash. Valid until the next `Intern`.
    struct Name {
        const com::zustring* text;
        std::uint64_t hash;
    };
    Name Intern(std::string_view name);
    /// The same for the name of an item of the open node. Nodes of one kind list the same items in the same
    /// order, so the name is first compared with that of the item at the same place in the node before.
    Name InternItem(std::string_view name);

    /// Opens a child of the open node, linked last and announced to the chunk's single user; null when it is
    /// dropped (a time mark, or a dropped node around it). The caller keeps to the depth limit.
    ZuChunkNode* BeginChild(std::string_view name, bool timeMark);
    /// Closes the open node.
    void EndChild() { frames_.pop_back(); }

    /// The open node's item of that name, made when missing; null while dropping, and after the wrong-type warning
    /// when the name belongs to an item of another type. Its value is then stored with one of the `Store` calls.
    ZuChunkItem* Item(Name name, ZuChunkItemType type);

    static void Store(ZuChunkItem* item, unsigned char value);
    static void Store(ZuChunkItem* item, std::int32_t value);
    static void Store(ZuChunkItem* item, std::int64_t value);
    static void Store(ZuChunkItem* item, float value);
    static void Store(ZuChunkItem* item, std::string_view text);

private:
    struct Frame {
        explicit Frame(ZuChunkNode* open) : node(open) {}

        ZuChunkNode* node;
        unsigned items = 0;
        /// One bit per item name hash: a name whose bit is clear is surely new in this node.
        std::uint64_t seen = 0;
        /// Folded name to the first item of that name, once the node has many items.
        std::unique_ptr<std::unordered_map<std::string, ZuChunkItem*>> index;
    };

    ZuChunkNode* NewNode(std::string_view name, ZuChunkNode* parent);
    ZuChunkItem* Find(Frame& frame, Name name);
    static std::string Folded(std::string_view name);
    /// A hash of the folded name.
    static std::uint64_t Hash(std::string_view name);

    ZuChunk& chunk_;
    std::vector<Frame> frames_;
    /// Recent names by hash, with the hash beside each so that telling names apart reads no string. A name that
    /// keeps coming back keeps its place against newcomers, which then get strings of their own. Small, so that it
    /// stays in the processor's cache while the tree streams past.
    struct KnownName {
        std::uint64_t hash = 0;
        std::uint32_t hits = 0;
        com::zustring text;
    };
    std::unique_ptr<KnownName[]> names_;
    /// The item names of the nodes read last, by place in their node.
    std::unique_ptr<KnownName[]> pattern_;
    /// The string of a name that is not kept.
    com::zustring single_;
};

} // namespace rtl::chunk_detail
