#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/zu_variant.h>
#include <zurtl/data/chunk/chunk.h>

#include <list>
#include <vector>

/// Edits several selected chunk nodes at once. It builds their common part (the items and children that all of
/// them have, with the ranges that all allow) in an edit chunk, records what the user changes there, and applies
/// those changes to every selected node.
///
///     ZuBrowsIntersect edit;
///     edit.AddChunk(first);
///     edit.AddChunk(second);
///     ZuChunk common;
///     edit.GetIntersect(common);
///     common.SetUser(&edit);                        // it records what changes in `common`
///     common.GetItem("speed")->Set(5.0f, true);
///     edit.Apply(common);                           // both nodes get speed 5
///
/// The selected nodes may lie in different chunks and must outlive their selection. Items whose values differ
/// among the selection are "white"; a white string shows empty. A change that a selected node's chunk refuses is
/// undone on every selected node, and `Apply` reports `rtl::kFail`. One thread at a time.
class ZURTL_API ZuBrowsIntersect : public ZuChunkUser {
public:
    ZuBrowsIntersect();
    ZuBrowsIntersect(const ZuBrowsIntersect& other);
    ZuBrowsIntersect& operator=(const ZuBrowsIntersect& other);
    ~ZuBrowsIntersect() override;

    /// Adds a node to the selection; one already selected is not added twice (a warning, and 0 all the same).
    rtl::Status AddChunk(ZuChunkNode* node);
    /// Removes it; `rtl::kFail` after a warning when it is not selected.
    rtl::Status RemoveChunk(const ZuChunkNode* node);
    /// Forgets the selection, the white items and the recorded changes.
    void ClearSelection();
    [[nodiscard]] const std::list<ZuChunkNode*>& GetNodesList() const { return m_selection; }
    [[nodiscard]] bool isInIntersect(ZuChunkNode* node);
    [[nodiscard]] bool isWhite(const ZuChunkItem* item) const;

    /// Fills the edit chunk with the intersection of the selection; forgets earlier records.
    void GetIntersect(ZuChunk& editChunk);
    /// Record what changes in the edit chunk; they never refuse.
    rtl::Status OnItemChange(ZuChunkItem* item, Action action, const ZuVariant& oldValue) override;
    rtl::Status OnNodeChange(ZuChunkNode* node, Action action, const com::zustring& text) override;
    /// Applies the recorded changes to every selected node and forgets them: values set, nodes added (also those
    /// added directly under the top node, which the edit chunk does not announce), renamed, and deleted from lists,
    /// and items deleted from lists, with later edits following earlier renames. 0, or `rtl::kFail` when a change
    /// failed somewhere or cannot be applied (an item added to a node that the selected nodes have, a node or item
    /// that left the edit chunk without a word); a failed value or addition is undone everywhere.
    rtl::Status Apply(ZuChunk& editChunk);

private:
    struct ItemChange {
        com::zustring path;
        ZuVariant oldValue;
        bool deleted = false; // the item went; otherwise its value was set
    };
    struct NodeChange {
        Action action;
        com::zustring path;
        com::zustring text;
    };

    static void Intersect(ZuChunkNode* result, const ZuChunkNode* other, std::list<ZuChunkItem*>& white);
    static void IntersectItems(ZuChunkNode* result, const ZuChunkNode* other, std::list<ZuChunkItem*>& white);
    static void Combine(ZuChunkItem* result, const ZuChunkItem* other, std::list<ZuChunkItem*>& white);
    static com::zustring Joined(const ZuChunkNode* selected, const com::zustring& path);
    [[nodiscard]] bool LiesInDeletedNode(const com::zustring& path) const;
    void ForgetRecordsBelow(const com::zustring& path);
    void FollowRename(const com::zustring& oldPath, const com::zustring& newPath);
    std::list<NodeChange>::iterator LiveRecord(const com::zustring& path);
    /// Records the top children added without a word; false when one that the records know has gone without one.
    bool RecordUnannouncedTopChildren(const ZuChunk& editChunk);
    static rtl::Status ApplyNodeChange(ZuChunk& editChunk, ZuChunkNode* selected, const NodeChange& change);
    /// The node of `selected` that a rename is made on, found under its name before the rename.
    static ZuChunkNode* NodeBeforeRename(ZuChunk& editChunk, ZuChunkNode* selected, const NodeChange& change);
    static rtl::Status ApplyRename(ZuChunk& editChunk, ZuChunkNode* node, const NodeChange& change);
    static rtl::Status ApplyItemChange(ZuChunk& editChunk, ZuChunkNode* selected, const ItemChange& change,
                                       ZuVariant& before);

    ZuChunk m_chunk;
    std::list<ZuChunkNode*> m_selection;
    std::list<ZuChunkItem*> m_whiteItems;
    std::list<ItemChange> m_itemChanges;
    std::list<NodeChange> m_nodeChanges;
    // The names of the edit chunk's top children as the records know them: children added directly under the top
    // node are not announced, and are found by their absence here.
    std::vector<com::zustring> m_topNames;
};
