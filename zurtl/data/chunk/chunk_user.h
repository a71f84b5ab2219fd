#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/zu_variant.h>

#include <cstdint>

class ZuChunk;
class ZuChunkItem;
class ZuChunkNode;

/// An observer of a chunk tree. A chunk has one single user (`ZuChunk::SetUser`), told of coarse changes through
/// `OnNodeChange` and `OnItemChange`, and any number of listeners per node or item (`ZuChunk::AddUser`), told
/// through the four fine events. A negative answer of the single user, or false from an event whose name ends in
/// "Changing", refuses the change where that is possible.
///
///     class Editor : public ZuChunkUser {
///         bool OnItemChanging(ZuChunkItem* item, const ZuVariant& value) override { return !IsLocked(item); }
///     };
///
/// Only changes made with notify set (and merging, multi-node editing and the new nodes of the file readers) are
/// announced, synchronously, on the thread that makes them. A user must outlive its registrations or remove them;
/// a single user detaches itself when destroyed, and a chunk detaches its single user when destroyed.
class ZURTL_API ZuChunkUser {
public:
    /// What `OnNodeChange` and `OnItemChange` report.
    enum Action : std::int32_t {
        kNodeAdded = 0,   ///< a new node
        kValueSet = 1,    ///< an item's value was stored; the old value is passed
        kDeleting = 2,    ///< a node or item is about to be deleted
        kDeleted = 3,     ///< a deletion is done: the deleted node (only to identify it) or the node emptied
        kNameChanged = 4, ///< a node was renamed; the old name is passed
    };

    virtual rtl::Status OnNodeChange(ZuChunkNode* node, Action action, const com::zustring& text);
    virtual rtl::Status OnItemChange(ZuChunkItem* item, Action action, const ZuVariant& value);
    virtual bool OnItemChanging(ZuChunkItem* item, const ZuVariant& newValue);
    virtual void OnItemChanged(ZuChunkItem* item, const ZuVariant& oldValue);
    virtual bool OnNodeChanging(ZuChunkNode* node, const com::zustring& name, ZuChunkNode* other, bool deleting);
    virtual void OnNodeChanged(ZuChunkNode* node, const com::zustring& name, ZuChunkNode* other, bool deleting);
    /// Leaves the chunk whose single user this is.
    virtual ~ZuChunkUser();

    /// The chunk whose single user this is, or null.
    [[nodiscard]] ZuChunk* GetChunk() const { return m_chunk; }

protected:
    ZuChunkUser() = default;
    ZuChunkUser(const ZuChunkUser& other) = default;
    ZuChunkUser& operator=(const ZuChunkUser& other) = default;

private:
    friend class ZuChunk;

    ZuChunk* m_chunk = nullptr;
};
