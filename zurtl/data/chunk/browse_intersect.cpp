#include <zurtl/data/chunk/browse_intersect.h>

#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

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
    // A list of nodes to visit rather than the stack: trees nest deeper than it could follow.
    std::vector<const ZuChunkNode*> pending{node};
    while (!pending.empty()) {
        const ZuChunkNode* visited = pending.back();
        pending.pop_back();
        for (const ZuChunkItem* item = visited->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext())
            ForgetWhite(white, item);
        for (const ZuChunkNode* child = visited->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext())
            pending.push_back(child);
    }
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
    m_topNames.clear();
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
    if (com::iequals(result->GetBrowsType(), other->GetBrowsType()) != 0) result->SetBrowsType(com::zustring());
    result->m_access = std::min(result->m_access, other->m_access);
    if (result->GetComment().isEmpty()) result->SetComment(other->GetComment());
}

void ZuBrowsIntersect::IntersectItems(ZuChunkNode* result, const ZuChunkNode* other, std::list<ZuChunkItem*>& white) {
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
}

// Trees nest deeper than the stack could follow, so the levels being intersected are kept in a list of their own.
void ZuBrowsIntersect::Intersect(ZuChunkNode* result, const ZuChunkNode* other, std::list<ZuChunkItem*>& white) {
    struct Level {
        ZuChunkNode* result;
        const ZuChunkNode* other;
        ZuChunkNode* next; // the next child of `result` to visit
    };
    IntersectItems(result, other, white);
    std::vector<Level> levels{{result, other, result->GetFirstChild()}};
    while (!levels.empty()) {
        Level& level = levels.back();
        ZuChunkNode* const child = level.next;
        if (child->IsPlaceholder()) {
            const Level done = levels.back();
            levels.pop_back();
            done.result->m_access = std::min(done.result->m_access, done.other->m_access);
            if (levels.empty()) break;
            done.result->m_browsList = done.result->m_browsList && done.other->m_browsList;
            if (done.result->GetComment().isEmpty()) done.result->SetComment(done.other->GetComment());
            continue;
        }
        level.next = child->GetNext();
        const com::zustring& name = child->GetName();
        const ZuChunkNode* counterpart = level.other->findNode(name.data(), name.data() + name.length());
        if (counterpart->IsPlaceholder()) {
            // The first child of that name lies before this one or is it, so `next` stays.
            ForgetWhite(white, level.result->findNode(name.data(), name.data() + name.length()));
            level.result->DeleteNode(com::zustring(name), false);
            continue;
        }
        IntersectItems(child, counterpart, white);
        levels.push_back({child, counterpart, child->GetFirstChild()});
    }
}

void ZuBrowsIntersect::GetIntersect(ZuChunk& editChunk) {
    ZuChunkNode* top = editChunk.GetTopNode();
    top->DeleteAllChild(false);
    m_whiteItems.clear();
    m_itemChanges.clear();
    m_nodeChanges.clear();
    m_topNames.clear();
    if (m_selection.empty()) return;
    auto node = m_selection.begin();
    (*node)->CloneMe(top, com::zustring());
    for (++node; node != m_selection.end(); ++node) {
        if (top->GetFirstItem()->IsPlaceholder() && top->GetFirstChild()->IsPlaceholder()) break;
        Intersect(top, *node, m_whiteItems);
    }
    for (const ZuChunkNode* child = top->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext())
        m_topNames.push_back(child->GetName());
}

// Records speak of the edit chunk as it is now: a rename moves the paths of the records below the node with it, a
// chain of renames keeps its first old name, and a deletion takes the records below the node with it.

rtl::Status ZuBrowsIntersect::OnItemChange(ZuChunkItem* item, Action action, const ZuVariant& oldValue) {
    if (action != kValueSet && action != kDeleting) return rtl::kOk;
    const com::zustring path = item->GetFullPath();
    if (LiesInDeletedNode(path)) return rtl::kOk;
    const auto same = [&](const ItemChange& change) { return change.path == path; };
    if (action == kDeleting) {
        m_itemChanges.remove_if(same);
        m_itemChanges.push_back({path, oldValue, true});
        return rtl::kOk;
    }
    // An item deleted before is a new one now: its own record follows the deletion, and fails where the selected
    // nodes have no such item to set.
    const auto last = std::find_if(m_itemChanges.rbegin(), m_itemChanges.rend(), same);
    if (last == m_itemChanges.rend() || last->deleted) m_itemChanges.push_back({path, oldValue});
    return rtl::kOk;
}

rtl::Status ZuBrowsIntersect::OnNodeChange(ZuChunkNode* node, Action action, const com::zustring& text) {
    // A node sent as deleted may already be freed: it is not read.
    if (action != kNodeAdded && action != kDeleting && action != kNameChanged) return rtl::kOk;
    const com::zustring path = node->GetFullPath();
    const bool underTop = node->GetParent() == node->GetChunk()->GetTopNode();
    const auto topName = [&](const com::zustring& name) {
        return std::find(m_topNames.begin(), m_topNames.end(), name);
    };
    switch (action) {
        case kNodeAdded:
            m_nodeChanges.push_back({kNodeAdded, path, com::zustring()});
            break;
        case kDeleting: {
            if (LiesInDeletedNode(path)) break;
            ForgetRecordsBelow(path);
            const auto live = LiveRecord(path);
            if (underTop) {
                const auto known = topName(node->GetName());
                // Added without a word and deleted again: nothing to do.
                if (known == m_topNames.end()) break;
                m_topNames.erase(known);
            }
            if (live == m_nodeChanges.end()) {
                m_nodeChanges.push_back({kDeleting, path, com::zustring()});
            } else if (live->action == kNodeAdded) {
                m_nodeChanges.erase(live); // added and deleted within this edit: nothing to apply
            } else {
                // Renamed, then deleted: the node goes under the name that the selected nodes know.
                const com::zustring parentPath = node->GetParent()->GetFullPath();
                *live = {kDeleting, parentPath.empty() ? live->text : parentPath + "/" + live->text, com::zustring()};
            }
            break;
        }
        default: {
            const com::zustring parentPath = node->GetParent()->GetFullPath();
            const com::zustring oldPath = parentPath.empty() ? text : parentPath + "/" + text;
            FollowRename(oldPath, path);
            if (underTop) {
                const auto known = topName(text);
                // A child added without a word is found at `Apply` under the name that it has then.
                if (known == m_topNames.end()) break;
                *known = node->GetName();
            }
            const auto live = LiveRecord(oldPath);
            if (live == m_nodeChanges.end())
                m_nodeChanges.push_back({kNameChanged, path, text});
            else
                live->path = path;
            break;
        }
    }
    return rtl::kOk;
}

namespace {

bool LiesBelow(const com::zustring& path, const com::zustring& node) {
    return path.length() > node.length() && path[node.length()] == '/' &&
           std::string_view(path).substr(0, node.length()) == std::string_view(node);
}

} // namespace

bool ZuBrowsIntersect::LiesInDeletedNode(const com::zustring& path) const {
    // The latest record of an enclosing node tells: deleted, or added again since.
    for (auto change = m_nodeChanges.rbegin(); change != m_nodeChanges.rend(); ++change)
        if (change->action != kNameChanged && LiesBelow(path, change->path)) return change->action == kDeleting;
    return false;
}

void ZuBrowsIntersect::ForgetRecordsBelow(const com::zustring& path) {
    m_nodeChanges.remove_if([&](const NodeChange& change) { return LiesBelow(change.path, path); });
    m_itemChanges.remove_if([&](const ItemChange& change) { return LiesBelow(change.path, path); });
}

void ZuBrowsIntersect::FollowRename(const com::zustring& oldPath, const com::zustring& newPath) {
    const auto moved = [&](com::zustring& path) {
        if (LiesBelow(path, oldPath)) path = newPath + path.substr(oldPath.length());
    };
    for (NodeChange& change : m_nodeChanges) moved(change.path);
    for (ItemChange& change : m_itemChanges) moved(change.path);
}

// The record that made the node now at `path` what it is: its addition or its rename.
std::list<ZuBrowsIntersect::NodeChange>::iterator ZuBrowsIntersect::LiveRecord(const com::zustring& path) {
    for (auto change = m_nodeChanges.end(); change != m_nodeChanges.begin();) {
        --change;
        if (change->path != path) continue;
        return change->action == kDeleting ? m_nodeChanges.end() : change;
    }
    return m_nodeChanges.end();
}

bool ZuBrowsIntersect::RecordUnannouncedTopChildren(const ZuChunk& editChunk) {
    std::vector<com::zustring> known = m_topNames;
    const ZuChunkNode* top = editChunk.GetTopNode();
    for (const ZuChunkNode* child = top->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext()) {
        const auto found = std::find(known.begin(), known.end(), child->GetName());
        if (found != known.end())
            known.erase(found);
        else
            m_nodeChanges.push_back({kNodeAdded, child->GetFullPath(), com::zustring()});
    }
    // What is left went without a word: deleted under a top node that is no list.
    return known.empty();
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
        case kNameChanged:
            return ApplyRename(editChunk, NodeBeforeRename(editChunk, selected, change), change);
        default:
            return rtl::kFail;
    }
}

ZuChunkNode* ZuBrowsIntersect::NodeBeforeRename(ZuChunk& editChunk, ZuChunkNode* selected, const NodeChange& change) {
    const ZuChunkNode* renamed = editChunk.GetNode(change.path);
    const com::zustring parentPath = renamed->GetParent()->GetFullPath();
    const com::zustring oldPath = parentPath.empty() ? change.text : parentPath + "/" + change.text;
    return selected->GetChunk()->GetNode(Joined(selected, oldPath));
}

rtl::Status ZuBrowsIntersect::ApplyRename(ZuChunk& editChunk, ZuChunkNode* node, const NodeChange& change) {
    const ZuChunkNode* renamed = editChunk.GetNode(change.path);
    if (node->IsPlaceholder() || renamed->IsPlaceholder()) return rtl::kFail;
    node->SetName(renamed->GetName(), true);
    return node->GetName() == renamed->GetName() ? rtl::kOk : rtl::kFail;
}

rtl::Status ZuBrowsIntersect::ApplyItemChange(ZuChunk& editChunk, ZuChunkNode* selected, const ItemChange& change,
                                              ZuVariant& before) {
    ZuChunk* const chunk = selected->GetChunk();
    ZuChunkItem* target = chunk->GetItem(Joined(selected, change.path));
    if (target->IsPlaceholder()) return rtl::kFail;
    if (change.deleted) return target->GetParent()->DeleteItem(com::zustring(target->GetName()), true);
    // An item that left the edit chunk without a word has no value to give.
    const ZuChunkItem* edited = editChunk.GetItem(change.path);
    if (edited->IsPlaceholder()) return rtl::kFail;
    if (!chunk->NotifyItemChanging(target, edited->GetValue())) return rtl::kFail;
    const ZuVariant old = target->GetValue();
    before = old;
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
    std::map<com::zustring, std::vector<std::pair<ZuChunkNode*, ZuVariant>>> valuesBefore;
    std::map<com::zustring, std::vector<ZuChunkNode*>> made;
    // A child of the top node deleted without a word cannot be deleted from the selected nodes.
    const bool topChildrenKnown = RecordUnannouncedTopChildren(editChunk);
    // Every path is one of the edit chunk as it is now. Level by level from the top, deletions, whose last name is
    // one that the selected nodes know, go before renames; nodes are added once every rename is done.
    std::vector<const NodeChange*> order;
    for (const NodeChange& change : m_nodeChanges) order.push_back(&change);
    const auto rank = [](const NodeChange* change) {
        const auto depth = static_cast<int>(std::count(change->path.begin(), change->path.end(), '/'));
        if (change->action == kNodeAdded) return std::pair{1, 0};
        return std::pair{0, 2 * depth + (change->action == kNameChanged ? 1 : 0)};
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const NodeChange* a, const NodeChange* b) { return rank(a) < rank(b); });
    for (ZuChunkNode* selected : m_selection) {
        for (std::size_t first = 0; first < order.size();) {
            // The renames of one level are all looked up before any is made: a name may pass from one node to
            // another (two nodes swap their names), and the node that took it first would be found in the other's
            // place.
            std::size_t last = first + 1;
            while (order[first]->action == kNameChanged && last < order.size() && order[last]->action == kNameChanged &&
                   rank(order[last]) == rank(order[first])) {
                ++last;
            }
            std::vector<ZuChunkNode*> renamed;
            for (std::size_t i = first; i < last; ++i)
                renamed.push_back(order[i]->action == kNameChanged ? NodeBeforeRename(editChunk, selected, *order[i])
                                                                   : nullptr);
            for (std::size_t i = first; i < last; ++i) {
                const NodeChange& change = *order[i];
                if (failedNodePaths.count(change.path)) continue;
                const bool existed = change.action == kNodeAdded &&
                                     !selected->GetChunk()->GetNode(Joined(selected, change.path))->IsPlaceholder();
                const rtl::Status applied = change.action == kNameChanged
                                                ? ApplyRename(editChunk, renamed[i - first], change)
                                                : ApplyNodeChange(editChunk, selected, change);
                if (applied < 0) {
                    failedNodePaths.insert(change.path);
                    failedNodes.push_back(change);
                }
                if (change.action == kNodeAdded && !existed) made[change.path].push_back(selected);
            }
            first = last;
        }
        for (const ItemChange& change : m_itemChanges) {
            if (failedItemPaths.count(change.path)) continue;
            ZuVariant before;
            if (ApplyItemChange(editChunk, selected, change, before) < 0) {
                failedItemPaths.insert(change.path);
                failedItems.push_back(change);
            } else if (!change.deleted) {
                valuesBefore[change.path].emplace_back(selected, before);
            }
        }
    }
    // Each selected node gets back its own value: the edit chunk's old value is one of them at most, and for a
    // white item it is none.
    for (const ItemChange& change : failedItems) {
        for (const auto& [selected, value] : valuesBefore[change.path]) {
            ZuChunkItem* item = selected->GetChunk()->GetItem(Joined(selected, change.path));
            if (!item->IsPlaceholder()) item->Set(value, false);
        }
    }
    // An addition that failed takes back the nodes that it made, not those that a selected node had already.
    for (const NodeChange& change : failedNodes) {
        if (change.action != kNodeAdded) continue;
        for (ZuChunkNode* selected : made[change.path]) selected->GetChunk()->DeleteNode(Joined(selected, change.path));
    }
    m_nodeChanges.clear();
    m_itemChanges.clear();
    m_topNames.clear();
    for (const ZuChunkNode* child = editChunk.GetTopNode()->GetFirstChild(); !child->IsPlaceholder();
         child = child->GetNext())
        m_topNames.push_back(child->GetName());
    return topChildrenKnown && failedNodes.empty() && failedItems.empty() ? rtl::kOk : rtl::kFail;
}
