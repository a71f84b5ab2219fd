#include <zurtl/data/chunk/chunk.h>

#include <zurtl/data/chunk/internal/names.h>
#include <zurtl/data/librarium/librarium.h>

#include <algorithm>
#include <utility>
#include <vector>

using rtl::chunk_detail::SameName;

namespace {

// Under a list node, a child type may be added or removed when its text occurs in the list node's browse type.
bool IsListed(const ZuChunkNode* list, const ZuChunkNode* child) {
    const com::zustring& type = child->GetBrowsType();
    return !type.empty() && list->GetBrowsType().find(type) != com::zustring::npos;
}

} // namespace

ZuChunkItem* ZuChunkItem::CloneMe(ZuChunkNode* parent, const com::zustring& name) const {
    const com::zustring used = name.empty() ? m_name : name;
    ZuChunkItem* target = nullptr;
    switch (GetType()) {
        case ZuChunkItemType::kByte:
            target = parent->Add(used, m_value.GetByte(), false);
            break;
        case ZuChunkItemType::kInt32:
            target = parent->Add(used, m_value.GetInt32(), false);
            break;
        case ZuChunkItemType::kInt64:
            target = parent->Add(used, m_value.GetInt64(), false);
            break;
        case ZuChunkItemType::kFloat:
            target = parent->Add(used, m_value.GetFloat(), false);
            break;
        case ZuChunkItemType::kString:
            target = parent->Add(used, m_value.GetString(), false);
            break;
    }
    if (target->IsPlaceholder() || target == this) return target;
    target->SetBrowsType(GetBrowsType());
    target->SetComment(GetComment());
    target->m_browsTime = m_browsTime;
    // A hidden or const item keeps its access.
    if (target->m_access == ZuChunkBrowsAccess::kLikeParent || target->m_access == ZuChunkBrowsAccess::kPublic)
        target->m_access = m_access;
    const bool range = !HasDefaultRange();
    const bool step = !HasDefaultStep();
    if (!range && !step) return target;
    const Range& own = ReadRange();
    Range& copied = target->WriteRange();
    switch (GetType()) {
        case ZuChunkItemType::kByte:
            if (range) copied.byte.min = own.byte.min, copied.byte.max = own.byte.max;
            if (step) copied.byte.step = own.byte.step;
            break;
        case ZuChunkItemType::kInt32:
            if (range) copied.int32.min = own.int32.min, copied.int32.max = own.int32.max;
            if (step) copied.int32.step = own.int32.step;
            break;
        case ZuChunkItemType::kInt64:
            if (range) copied.int64.min = own.int64.min, copied.int64.max = own.int64.max;
            if (step) copied.int64.step = own.int64.step;
            break;
        case ZuChunkItemType::kFloat:
            if (range) copied.real.min = own.real.min, copied.real.max = own.real.max;
            if (step) copied.real.step = own.real.step;
            break;
        case ZuChunkItemType::kString:
            if (range) copied.length.min = own.length.min, copied.length.max = own.length.max;
            break;
    }
    return target;
}

// The node itself with its attributes and items, under `parent`: into the child of that name unless `alwaysNew`,
// or into `parent` itself for an empty name.
ZuChunkNode* ZuChunkNode::CloneOwnPart(ZuChunkNode* parent, const com::zustring& name, bool alwaysNew,
                                       bool& created) const {
    ZuChunkNode* target = parent;
    created = false;
    if (!name.empty()) {
        if (!alwaysNew) target = parent->findNode(name.data(), name.data() + name.length());
        if (alwaysNew || target->IsPlaceholder()) {
            target = parent->DangerousAdd(name, false);
            created = true;
        }
    }
    if (target->IsPlaceholder()) return target;
    target->SetBrowsType(GetBrowsType());
    target->SetComment(GetComment());
    target->m_access = m_access;
    target->m_browsTime = m_browsTime;
    target->m_browsList = m_browsList;
    for (const ZuChunkItem* item = m_firstItem; !item->IsPlaceholder(); item = item->m_next)
        item->CloneMe(target, com::zustring());
    return target;
}

// Trees nest deeper than the stack could follow, so the levels being copied are kept in a list of their own.
ZuChunkNode* ZuChunkNode::CloneInto(ZuChunkNode* parent, const com::zustring& name, bool alwaysNew) const {
    bool created = false;
    ZuChunkNode* const root = CloneOwnPart(parent, name, alwaysNew, created);
    if (root->IsPlaceholder()) return root;
    struct Level {
        const ZuChunkNode* next; // the next child to copy
        ZuChunkNode* target;
        bool alwaysNew; // below a node that was just made, every child is new
    };
    std::vector<Level> levels{{m_firstChild, root, alwaysNew || created}};
    while (!levels.empty()) {
        Level& level = levels.back();
        const ZuChunkNode* const source = level.next;
        if (source->IsPlaceholder()) {
            levels.pop_back();
            continue;
        }
        level.next = source->m_next;
        const bool childrenNew = level.alwaysNew;
        ZuChunkNode* const copy = source->CloneOwnPart(level.target, source->m_name, childrenNew, created);
        if (!copy->IsPlaceholder()) levels.push_back({source->m_firstChild, copy, childrenNew || created});
    }
    return root;
}

namespace {

// True when `node` is `root` or lies below it.
bool LiesWithin(const ZuChunkNode* node, const ZuChunkNode* root) {
    while (!node->IsPlaceholder()) {
        if (node == root) return true;
        node = node->GetParent();
    }
    return false;
}

} // namespace

ZuChunkNode* ZuChunkNode::CloneMe(ZuChunkNode* parent, const com::zustring& name) const {
    if (!LiesWithin(parent, this)) return CloneInto(parent, name, false);
    // Copying into its own subtree would meet its own copies: copy from a snapshot taken first.
    ZuChunk snapshot;
    const ZuChunkNode* copy = CloneInto(snapshot.GetTopNode(), m_name, true);
    return copy->CloneInto(parent, name, false);
}

ZuChunkNode* ZuChunkNode::DangerousCloneMe(ZuChunkNode* parent, const com::zustring& name) const {
    if (!LiesWithin(parent, this)) return CloneInto(parent, name, true);
    ZuChunk snapshot;
    const ZuChunkNode* copy = CloneInto(snapshot.GetTopNode(), m_name, true);
    return copy->CloneInto(parent, name, true);
}

void ZuChunk::copyFrom(const ZuChunkNode* node) {
    m_top.m_name = node->m_name;
    m_top.SetBrowsType(node->GetBrowsType());
    m_top.SetComment(node->GetComment());
    m_top.m_browsTime = node->m_browsTime;
    m_top.m_browsList = node->m_browsList;
    m_top.m_access = ZuChunkBrowsAccess::kPublic;
    for (const ZuChunkItem* item = node->m_firstItem; !item->IsPlaceholder(); item = item->m_next)
        item->CloneMe(&m_top, com::zustring());
    // The top node was emptied first, so every child is copied as a new node: children that share a name stay
    // apart, as they were.
    for (const ZuChunkNode* child = node->m_firstChild; !child->IsPlaceholder(); child = child->m_next)
        child->DangerousCloneMe(&m_top, child->m_name);
}

rtl::Status ZuChunkNode::Merge(const ZuChunkNode* source, std::list<ZuChunkItem*>* items, const Librarium* library,
                               bool force) {
    return mergeNode(this, source, items, false, library, force);
}

rtl::Status ZuChunkNode::mergeItem(ZuChunkItem* target, const ZuChunkItem* source, std::list<ZuChunkItem*>* items,
                                   const Librarium*, bool force) {
    if (SameName(target->m_name, source->m_name)) target->m_name = source->m_name;
    if (items && std::find(items->begin(), items->end(), source) == items->end()) return rtl::kOk;
    if (target->GetType() != source->GetType()) return rtl::kTypeError;
    if (!force && target->m_access == ZuChunkBrowsAccess::kConst) return rtl::kOk;
    return target->Set(source->m_value, true) < 0 ? rtl::kFail : rtl::kOk;
}

rtl::Status ZuChunkNode::mergeOwnPart(ZuChunkNode* target, const ZuChunkNode* source, std::list<ZuChunkItem*>* items,
                                      bool listMode, const Librarium* library, bool force) {
    rtl::Status result = rtl::kOk;
    ZuChunk* const chunk = target->m_chunk;
    if (SameName(target->m_name, source->m_name)) target->m_name = source->m_name;

    // Items: those that share a name pair up in order.
    if (!source->m_firstItem->IsPlaceholder()) {
        if (target->m_firstItem->IsPlaceholder()) {
            result = rtl::kStructureViolation;
        } else {
            ZuChunkItem* matched = nullptr;
            for (const ZuChunkItem* item = source->m_firstItem; !item->IsPlaceholder(); item = item->m_next) {
                ZuChunkItem* counterpart =
                    matched ? matched->GetBrother(item->m_name) : target->findItem(item->m_name.c_str());
                if (counterpart->IsPlaceholder()) {
                    result = rtl::kStructureViolation;
                    continue;
                }
                matched = counterpart;
                const rtl::Status merged = mergeItem(counterpart, item, items, library, force);
                if (merged != rtl::kOk) result = merged;
            }
        }
    }

    // A list follows the source: listed children that the source lacks go.
    if (listMode) {
        const ZuChunkNode* matched = nullptr;
        for (ZuChunkNode* child = target->m_firstChild; !child->IsPlaceholder();) {
            ZuChunkNode* const next = child->m_next;
            const ZuChunkNode* counterpart =
                matched ? matched->GetBrother(child->m_name)
                        : source->findNode(child->m_name.data(), child->m_name.data() + child->m_name.length());
            if (!counterpart->IsPlaceholder()) {
                matched = counterpart;
            } else if (IsListed(target, child)) {
                ZuChunkUser* const user = chunk->GetUser();
                const bool refused = (user && user->OnNodeChange(child, ZuChunkUser::kDeleting, EMPTY_STRING) < 0) ||
                                     !chunk->NotifyNodeChanging(target, child->m_name, child, true);
                if (!refused) {
                    chunk->delNode(child);
                    if (user) user->OnNodeChange(target, ZuChunkUser::kDeleted, EMPTY_STRING);
                    chunk->NotifyNodeChanged(target, com::zustring(), nullptr, true);
                }
            }
            child = next;
        }
    }
    return result;
}

void ZuChunkNode::announceListChild(ZuChunkNode* list, ZuChunkNode* created) {
    ZuChunk* const chunk = list->m_chunk;
    if (ZuChunkUser* user = chunk->GetUser()) user->OnNodeChange(created, ZuChunkUser::kNodeAdded, EMPTY_STRING);
    chunk->NotifyNodeChanged(list, created->m_name, created, false);
}

// Trees nest deeper than the stack could follow, so the levels being merged are kept in a list of their own. Each
// level's code is the last non-zero one met in it or in a child level that counts.
rtl::Status ZuChunkNode::mergeNode(ZuChunkNode* target, const ZuChunkNode* source, std::list<ZuChunkItem*>* items,
                                   bool listMode, const Librarium* library, bool force) {
    if (target->IsPlaceholder()) return rtl::kStructureViolation;
    struct Level {
        ZuChunkNode* target;
        const ZuChunkNode* source;
        bool listMode;
        bool counts;             // whether the level's code reaches its parent
        const ZuChunkNode* next; // the next source child
        ZuChunkNode* matched;    // the last target child matched
        ZuChunkNode* created;    // a list child made by the library, announced once merged
        rtl::Status result;
    };
    std::vector<Level> levels;
    const auto enter = [&](ZuChunkNode* into, const ZuChunkNode* from, bool list, bool counts) {
        list = list || from->m_browsList;
        const rtl::Status own = mergeOwnPart(into, from, items, list, library, force);
        levels.push_back({into, from, list, counts, from->m_firstChild, nullptr, nullptr, own});
    };
    enter(target, source, listMode, true);
    for (;;) {
        Level& level = levels.back();
        const ZuChunkNode* const child = level.next;
        if (child->IsPlaceholder()) {
            const Level done = level;
            levels.pop_back();
            if (levels.empty()) return done.result;
            Level& parent = levels.back();
            if (done.counts && done.result != rtl::kOk) parent.result = done.result;
            if (parent.created) announceListChild(parent.target, std::exchange(parent.created, nullptr));
            continue;
        }
        level.next = child->m_next;
        ZuChunkNode* const into = level.target;
        ZuChunkNode* counterpart =
            level.matched ? level.matched->GetBrother(child->m_name)
                          : into->findNode(child->m_name.data(), child->m_name.data() + child->m_name.length());
        if (!counterpart->IsPlaceholder()) {
            level.matched = counterpart;
            enter(counterpart, child, level.listMode, true);
            continue;
        }
        if (!level.listMode) {
            level.result = rtl::kStructureViolation;
            continue;
        }
        if (!IsListed(into, child)) continue;
        into->m_chunk->NotifyNodeChanging(into, child->m_name, nullptr, false);
        if (!library) {
            ZuChunkNode* const created = child->DangerousCloneMe(into, child->m_name);
            if (!created->IsPlaceholder()) announceListChild(into, created);
            continue;
        }
        const ZuChunkNode* const before = into->m_lastChild;
        library->CreateType(child->GetBrowsType(), into, child->m_name);
        // The type library links a record type's instance last; a type that made no node gives nothing. The new
        // child takes the source's values, and how that went does not count.
        if (into->m_lastChild == before) continue;
        level.created = into->m_lastChild;
        enter(level.created, child, false, false);
    }
}
