#pragma once

#include <zurtl/core/text/zustring.h>
#include <zurtl/data/chunk/chunk.h>

#include <cstddef>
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
    /// True while the open node is dropped: what is read now is read and discarded.
    [[nodiscard]] bool Dropping() const { return frames_.back().node == nullptr; }

    /// Opens a child of the open node, linked last and announced to the chunk's single user; null when it is
    /// dropped (a time mark, or a dropped node around it). The caller keeps to the depth limit.
    ZuChunkNode* BeginChild(std::string_view name, bool timeMark);
    /// Closes the open node.
    void EndChild() { frames_.pop_back(); }

    /// The open node's item of that name, made when missing; null while dropping, and after the wrong-type warning
    /// when the name belongs to an item of another type. Its value is then stored with one of the `Store` calls.
    ZuChunkItem* Item(std::string_view name, ZuChunkItemType type);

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
        /// Folded name to the first item of that name, once the node has many items.
        std::unique_ptr<std::unordered_map<std::string, ZuChunkItem*>> index;
    };

    /// A string of that text; repeated names share one.
    const com::zustring& Name(std::string_view name);
    ZuChunkItem* Find(Frame& frame, std::string_view name);
    static std::string Folded(std::string_view name);

    ZuChunk& chunk_;
    std::vector<Frame> frames_;
    std::unordered_map<std::string_view, com::zustring> names_;
    com::zustring unsharedName_;
};

} // namespace rtl::chunk_detail
