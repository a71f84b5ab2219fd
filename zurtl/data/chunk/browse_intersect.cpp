#include <zurtl/data/chunk/browse_intersect.h>

#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>

#include <algorithm>
#include <set>

namespace {

bool ValuesDiffer(const ZuVariant& a, const ZuVariant& b) {
    switch (a.GetType()) {
        case ZuChunkItemType::kByte:
            return a.GetByte() != b.GetByte();
        case ZuChunkItemType::kInt32:
            return a.GetInt32() != b.GetInt32();
        case ZuChunkItemType::kInt64:
            return a.GetInt64() != b.GetInt64();
        case ZuChunkItemType::kFloat:
            return !(a.GetFloat() == b.GetFloat()); // NaN differs from everything
        case ZuChunkItemType::kString:
            return a.GetString() != b.GetString();
    }
    return true;
}

// The range that both items allow: the larger minimum and the smaller maximum.
void NarrowRange(ZuChunkItem* result, const ZuChunkItem* other) {
    switch (result->GetType()) {
        case ZuChunkItemType::kByte: {
            unsigned char min, max, otherMin, otherMax;
            result->GetByteRange(min, max);
            other->GetByteRange(otherMin, otherMax);
            result->SetByteRange(std::max(min, otherMin), std::min(max, otherMax));
            return;
        }
        case ZuChunkItemType::kInt32: {
            std::int32_t min, max, otherMin, otherMax;
            result->GetInt32Range(min, max);
            other->GetInt32Range(otherMin, otherMax);
            result->SetInt32Range(std::max(min, otherMin), std::min(max, otherMax));
            return;
        }
        case ZuChunkItemType::kInt64: {
            std::int64_t min, max, otherMin, otherMax;
            result->GetInt64Range(min, max);
            other->GetInt64Range(otherMin, otherMax);
            result->SetInt64Range(std::max(min, otherMin), std::min(max, otherMax));
            return;
        }
        case ZuChunkItemType::kFloat: {
            float min, max, otherMin, otherMax;
            result->GetFloatRange(min, max);
            other->GetFloatRange(otherMin, otherMax);
            result->SetFloatRange(std::max(min, otherMin), std::min(max, otherMax));
            return;
        }
        case ZuChunkItemType::kString: {
            std::int32_t min, max, otherMin, otherMax;
            result->GetStringRange(min, max);
            other->GetStringRange(otherMin, otherMax);
            result->SetStringRange(std::max(min, otherMin), std::min(max, otherMax));
            return;
        }
    }
}

// Deleting from the edit chunk must not leave white items pointing at what was deleted.
void ForgetWhite(std::list<ZuChunkItem*>& white, const ZuChunkItem* item) {
    white.remove(const_cast<ZuChunkItem*>(item));
}

void ForgetWhite(std::list<ZuChunkItem*>& white, const ZuChunkNode* node) {
    if (white.empty()) return;
    for (const ZuChunkItem* item = node->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext())
        ForgetWhite(white, item);
    for (const ZuChunkNode* child = node->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext())
        ForgetWhite(white, child);
}

} // namespace

ZuBrowsIntersect::ZuBrowsIntersect() = default;
ZuBrowsIntersect::ZuBrowsIntersect(const ZuBrowsIntersect& other) = default;
ZuBrowsIntersect& ZuBrowsIntersect::operator=(const ZuBrowsIntersect& other) = default;
ZuBrowsIntersect::~ZuBrowsIntersect() = default;

rtl::Status ZuBrowsIntersect::AddChunk(ZuChunkNode* node) {
    if (isInIntersect(node)) {
        rtl::g_pWarning->Printf("ZuBrowsIntersect::AddCunk: Node(%s) is allready exist in selection.\n",
                                node->GetName().c_str());
        return rtl::kOk;
    }
    m_selection.push_back(node);
    return rtl::kOk;
}

rtl::Status ZuBrowsIntersect::RemoveChunk(const ZuChunkNode* node) {
    const auto found = std::find(m_selection.begin(), m_selection.end(), node);
    if (found == m_selection.end()) {
        rtl::g_pWarning->Printf("ZuBrowsIntersect::RemoveChunk: Can't find node(%s) in selection.\n",
                                node->GetName().c_str());
        return rtl::kFail;
    }
    m_selection.erase(found);
    return rtl::kOk;
}

void ZuBrowsIntersect::ClearSelection() {
    m_selection.clear();
    m_whiteItems.clear();
    m_itemChanges.clear();
    m_nodeChanges.clear();
}

bool ZuBrowsIntersect::isInIntersect(ZuChunkNode* node) {
    return std::find(m_selection.begin(), m_selection.end(), node) != m_selection.end();
}

bool ZuBrowsIntersect::isWhite(const ZuChunkItem* item) const {
    return std::find(m_whiteItems.begin(), m_whiteItems.end(), item) != m_whiteItems.end();
}

void ZuBrowsIntersect::Combine(ZuChunkItem* result, const ZuChunkItem* other, std::list<ZuChunkItem*>& white) {
    if (ValuesDiffer(result->GetValue(), other->GetValue())) {
        white.push_back(result);
        if (result->GetType() == ZuChunkItemType::kString) result->Set(com::zustring(), false);
    }
    NarrowRange(result, other);
    if (com::iequals(result->m_browsType, other->m_browsType) != 0) result->m_browsType.clear();
    result->m_access = std::min(result->m_access, other->m_access);
    if (result->m_comment.isEmpty()) result->m_comment = other->m_comment;
}

void ZuBrowsIntersect::Intersect(ZuChunkNode* result, const ZuChunkNode* other, std::list<ZuChunkItem*>& white) {
    for (ZuChunkItem* item = result->GetFirstItem(); !item->IsPlaceholder();) {
        ZuChunkItem* const next = item->GetNext();
        const ZuChunkItem* counterpart = other->findItem(item->GetName().c_str());
        if (!counterpart->IsPlaceholder() && counterpart->GetType() == item->GetType()) {
            Combine(item, counterpart, white);
        } else {
            const com::zustring name = item->GetName();
            ForgetWhite(white, result->findItem(name.c_str()));
            result->DeleteItem(name, false);
        }
        item = next;
    }
    for (ZuChunkNode* child = result->GetFirstChild(); !child->IsPlaceholder();) {
        ZuChunkNode* const next = child->GetNext();
        const com::zustring& name = child->GetName();
        const ZuChunkNode* counterpart = other->findNode(name.data(), name.data() + name.length());
        if (counterpart->IsPlaceholder()) {
            // The first child of that name lies before this one or is it, so `next` stays.
            ForgetWhite(white, result->findNode(name.data(), name.data() + name.length()));
            result->DeleteNode(com::zustring(name), false);
        } else {
            Intersect(child, counterpart, white);
            child->m_browsList = child->m_browsList && counterpart->m_browsList;
            if (child->m_comment.isEmpty()) child->m_comment = counterpart->m_comment;
        }
        child = next;
    }
    result->m_access = std::min(result->m_access, other->m_access);
}

void ZuBrowsIntersect::GetIntersect(ZuChunk& editChunk) {
    ZuChunkNode* top = editChunk.GetTopNode();
    top->DeleteAllChild(false);
    m_whiteItems.clear();
    m_itemChanges.clear();
    m_nodeChanges.clear();
    if (m_selection.empty()) return;
    auto node = m_selection.begin();
    (*node)->CloneMe(top, com::zustring());
    for (++node; node != m_selection.end(); ++node) {
        if (top->GetFirstItem()->IsPlaceholder() && top->GetFirstChild()->IsPlaceholder()) break;
        Intersect(top, *node, m_whiteItems);
    }
}

rtl::Status ZuBrowsIntersect::OnItemChange(ZuChunkItem* item, Action action, const ZuVariant& oldValue) {
    if (action != kValueSet) return rtl::kOk;
    const com::zustring path = item->GetFullPath();
    const bool known = std::any_of(m_itemChanges.begin(), m_itemChanges.end(),
                                   [&](const ItemChange& change) { return change.path == path; });
    if (!known) m_itemChanges.push_back({path, oldValue});
    return rtl::kOk;
}

rtl::Status ZuBrowsIntersect::OnNodeChange(ZuChunkNode* node, Action action, const com::zustring& text) {
    const com::zustring path = node->GetFullPath();
    const auto found = std::find_if(m_nodeChanges.begin(), m_nodeChanges.end(),
                                    [&](const NodeChange& change) { return change.path == path; });
    switch (action) {
        case kNodeAdded:
            m_nodeChanges.push_back({kNodeAdded, path, com::zustring()});
            break;
        case kDeleting:
            if (found == m_nodeChanges.end())
                m_nodeChanges.push_back({kDeleting, path, com::zustring()});
            else if (found->action == kNodeAdded)
                m_nodeChanges.erase(found); // added and deleted within this edit: nothing to apply
            break;
        case kNameChanged:
            if (found == m_nodeChanges.end()) m_nodeChanges.push_back({kNameChanged, path, text});
            break;
        default:
            break;
    }
    return rtl::kOk;
}

com::zustring ZuBrowsIntersect::Joined(const ZuChunkNode* selected, const com::zustring& path) {
    const com::zustring base = selected->GetFullPath();
    if (!base.empty() && base[base.length() - 1] != '/' && (path.empty() || path[0] != '/')) return base + "/" + path;
    return base + path;
}

rtl::Status ZuBrowsIntersect::ApplyNodeChange(ZuChunk& editChunk, ZuChunkNode* selected, const NodeChange& change) {
    ZuChunk* const chunk = selected->GetChunk();
    switch (change.action) {
        case kNodeAdded: {
            const ZuChunkNode* source = editChunk.GetNode(change.path);
            ZuChunkNode* node = chunk->CreatePath(Joined(selected, change.path), false);
            if (node->IsPlaceholder()) return rtl::kFail;
            if (!source->IsPlaceholder()) source->CloneMe(node, com::zustring());
            if (ZuChunkUser* user = chunk->GetUser()) {
                const rtl::Status answer = user->OnNodeChange(node, kNodeAdded, EMPTY_STRING);
                if (answer < 0) return answer;
            }
            return rtl::kOk;
        }
        case kDeleting: {
            ZuChunkNode* node = chunk->GetNode(Joined(selected, change.path));
            if (node->IsPlaceholder()) return rtl::kFail;
            return node->GetParent()->DeleteNode(com::zustring(node->GetName()), true);
        }
        case kNameChanged: {
            const ZuChunkNode* renamed = editChunk.GetNode(change.path);
            const com::zustring parentPath = renamed->GetParent()->GetFullPath();
            const com::zustring oldPath = parentPath.empty() ? change.text : parentPath + "/" + change.text;
            ZuChunkNode* node = chunk->GetNode(Joined(selected, oldPath));
            if (!node->IsPlaceholder() && !renamed->IsPlaceholder()) node->SetName(renamed->GetName(), true);
            return rtl::kOk;
        }
        default:
            return rtl::kFail;
    }
}

rtl::Status ZuBrowsIntersect::ApplyItemChange(ZuChunk& editChunk, ZuChunkNode* selected, const ItemChange& change) {
    // An item deleted from the edit chunk after its change has no value to give.
    const ZuChunkItem* edited = editChunk.GetItem(change.path);
    if (edited->IsPlaceholder()) return rtl::kOk;
    ZuChunk* const chunk = selected->GetChunk();
    ZuChunkItem* target = chunk->GetItem(Joined(selected, change.path));
    if (target->IsPlaceholder()) return rtl::kFail;
    if (!chunk->NotifyItemChanging(target, edited->GetValue())) return rtl::kFail;
    const ZuVariant old = target->GetValue();
    target->Set(edited->GetValue(), false);
    if (ZuChunkUser* user = chunk->GetUser()) {
        if (user->OnItemChange(target, kValueSet, old) < 0) {
            target->Set(old, false);
            return rtl::kFail;
        }
    }
    chunk->NotifyItemChanged(target, old);
    return rtl::kOk;
}

rtl::Status ZuBrowsIntersect::Apply(ZuChunk& editChunk) {
    std::set<com::zustring> failedNodePaths;
    std::set<com::zustring> failedItemPaths;
    std::list<NodeChange> failedNodes;
    std::list<ItemChange> failedItems;
    for (ZuChunkNode* selected : m_selection) {
        for (const NodeChange& change : m_nodeChanges) {
            if (failedNodePaths.count(change.path)) continue;
            if (ApplyNodeChange(editChunk, selected, change) < 0) {
                failedNodePaths.insert(change.path);
                failedNodes.push_back(change);
            }
        }
        for (const ItemChange& change : m_itemChanges) {
            if (failedItemPaths.count(change.path)) continue;
            if (ApplyItemChange(editChunk, selected, change) < 0) {
                failedItemPaths.insert(change.path);
                failedItems.push_back(change);
            }
        }
    }
    for (const ItemChange& change : failedItems) {
        for (ZuChunkNode* selected : m_selection) {
            ZuChunkItem* item = selected->GetChunk()->GetItem(Joined(selected, change.path));
            if (!item->IsPlaceholder()) item->Set(change.oldValue, false);
        }
    }
    for (const NodeChange& change : failedNodes) {
        if (change.action != kNodeAdded) continue;
        for (ZuChunkNode* selected : m_selection) selected->GetChunk()->DeleteNode(Joined(selected, change.path));
    }
    m_nodeChanges.clear();
    m_itemChanges.clear();
    return failedNodes.empty() && failedItems.empty() ? rtl::kOk : rtl::kFail;
}
