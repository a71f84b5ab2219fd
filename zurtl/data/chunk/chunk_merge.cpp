#include <zurtl/data/chunk/chunk.h>

#include <zurtl/data/chunk/internal/names.h>
#include <zurtl/data/librarium/librarium.h>

#include <algorithm>

using rtl::chunk_detail::SameName;

namespace {

// Under a list node, a child type may be added or removed when its text occurs in the list node's browse type.
bool IsListed(const ZuChunkNode* list, const ZuChunkNode* child) {
    return !child->m_browsType.empty() && list->m_browsType.find(child->m_browsType) != com::zustring::npos;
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
    target->m_browsType = m_browsType;
    target->m_comment = m_comment;
    target->m_browsTime = m_browsTime;
    // A hidden or const item keeps its access.
    if (target->m_access == ZuChunkBrowsAccess::kLikeParent || target->m_access == ZuChunkBrowsAccess::kPublic)
        target->m_access = m_access;
    const bool range = !HasDefaultRange();
    const bool step = !HasDefaultStep();
    switch (GetType()) {
        case ZuChunkItemType::kByte:
            if (range) target->m_range.byte.min = m_range.byte.min, target->m_range.byte.max = m_range.byte.max;
            if (step) target->m_range.byte.step = m_range.byte.step;
            break;
        case ZuChunkItemType::kInt32:
            if (range) target->m_range.int32.min = m_range.int32.min, target->m_range.int32.max = m_range.int32.max;
            if (step) target->m_range.int32.step = m_range.int32.step;
            break;
        case ZuChunkItemType::kInt64:
            if (range) target->m_range.int64.min = m_range.int64.min, target->m_range.int64.max = m_range.int64.max;
            if (step) target->m_range.int64.step = m_range.int64.step;
            break;
        case ZuChunkItemType::kFloat:
            if (range) target->m_range.real.min = m_range.real.min, target->m_range.real.max = m_range.real.max;
            if (step) target->m_range.real.step = m_range.real.step;
            break;
        case ZuChunkItemType::kString:
            if (range) target->m_range.length.min = m_range.length.min, target->m_range.length.max = m_range.length.max;
            break;
    }
    return target;
}

ZuChunkNode* ZuChunkNode::CloneInto(ZuChunkNode* parent, const com::zustring& name, bool alwaysNew) const {
    ZuChunkNode* target = parent;
    bool created = false;
    if (!name.empty()) {
        if (!alwaysNew) target = parent->findNode(name.data(), name.data() + name.length());
        if (alwaysNew || target->IsPlaceholder()) {
            target = parent->DangerousAdd(name, false);
            created = true;
        }
    }
    if (target->IsPlaceholder()) return target;
    target->m_browsType = m_browsType;
    target->m_comment = m_comment;
    target->m_access = m_access;
    target->m_browsTime = m_browsTime;
    target->m_browsList = m_browsList;
    for (const ZuChunkItem* item = m_firstItem; !item->IsPlaceholder(); item = item->m_next)
        item->CloneMe(target, com::zustring());
    for (const ZuChunkNode* child = m_firstChild; !child->IsPlaceholder(); child = child->m_next)
        child->CloneInto(target, child->m_name, alwaysNew || created);
    return target;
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
    m_top.m_browsType = node->m_browsType;
    m_top.m_comment = node->m_comment;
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

rtl::Status ZuChunkNode::mergeNode(ZuChunkNode* target, const ZuChunkNode* source, std::list<ZuChunkItem*>* items,
                                   bool listMode, const Librarium* library, bool force) {
    rtl::Status result = rtl::kOk;
    if (target->IsPlaceholder()) return rtl::kStructureViolation;
    ZuChunk* const chunk = target->m_chunk;
    if (SameName(target->m_name, source->m_name)) target->m_name = source->m_name;
    listMode = listMode || source->m_browsList;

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

    // Children: matching ones merge; under a list, listed ones that the target lacks are made.
    ZuChunkNode* matched = nullptr;
    for (const ZuChunkNode* child = source->m_firstChild; !child->IsPlaceholder(); child = child->m_next) {
        ZuChunkNode* counterpart =
            matched ? matched->GetBrother(child->m_name)
                    : target->findNode(child->m_name.data(), child->m_name.data() + child->m_name.length());
        if (!counterpart->IsPlaceholder()) {
            matched = counterpart;
            const rtl::Status merged = mergeNode(counterpart, child, items, listMode, library, force);
            if (merged != rtl::kOk) result = merged;
            continue;
        }
        if (!listMode) {
            result = rtl::kStructureViolation;
            continue;
        }
        if (!IsListed(target, child)) continue;
        chunk->NotifyNodeChanging(target, child->m_name, nullptr, false);
        ZuChunkNode* created = nullptr;
        if (library) {
            const ZuChunkNode* before = target->m_lastChild;
            library->CreateType(child->m_browsType, target, child->m_name);
            // The type library links a record type's instance last; a type that made no node gives nothing.
            if (target->m_lastChild != before) {
                created = target->m_lastChild;
                mergeNode(created, child, items, false, library, force);
            }
        } else {
            created = child->DangerousCloneMe(target, child->m_name);
        }
        if (!created || created->IsPlaceholder()) continue;
        if (ZuChunkUser* user = chunk->GetUser()) user->OnNodeChange(created, ZuChunkUser::kNodeAdded, EMPTY_STRING);
        chunk->NotifyNodeChanged(target, created->m_name, created, false);
    }
    return result;
}
