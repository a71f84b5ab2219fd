/*
 * Keeps a chunk's tree linked: lookups walk sibling and item lists, additions look up first and
 * then link at the end, and deletions announce, unlink or free. Lists end at the chunk's shared
 * m_bedNode and m_bedItem instead of null, so a failed search returns something that can still be
 * called. Nodes and items are allocated and freed through m_chunk, which also supplies the single
 * user told of changes. That user is asked before a rename or deletion takes hold and told of an
 * added child only once it is linked.
 */
#include <zurtl/data/chunk/chunk_node.h>

#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/internal/extras.h>
#include <zurtl/data/chunk/internal/names.h>

#include <cstring>
#include <vector>

using rtl::chunk_detail::SameName;

ZuChunkNode::ZuChunkNode() = default;
ZuChunkNode::~ZuChunkNode() { DropExtras(); }

ZuChunkNode::Extras& ZuChunkNode::MakeExtras() { return rtl::chunk_detail::MakeExtras(m_extras); }

void ZuChunkNode::DropExtras() { rtl::chunk_detail::DropExtras(m_extras); }

void ZuChunkNode::SetBrowsType(const com::zustring& browsType) { rtl::chunk_detail::SetBrowsType(m_extras, browsType); }

const ZuBrowsComment& ZuChunkNode::GetComment() const { return rtl::chunk_detail::CommentOf(m_extras); }

void ZuChunkNode::SetComment(const ZuBrowsComment& comment) { rtl::chunk_detail::SetComment(m_extras, comment); }

// m_parent is the one link that is null rather than m_bedNode when there is nothing to point to.
// Code here tests it for null to recognise the top node; callers get the placeholder instead.
ZuChunkNode* ZuChunkNode::GetParent() { return m_parent ? m_parent : &m_chunk->m_bedNode; }

const ZuChunkNode* ZuChunkNode::GetParent() const { return m_parent ? m_parent : &m_chunk->m_bedNode; }

int ZuChunkNode::GetNodeCount() const {
    int count = 0;
    for (const ZuChunkNode* child = m_firstChild; !child->IsPlaceholder(); child = child->m_next) ++count;
    return count;
}

// The order matters when names repeat, which DangerousAdd allows. In the list a, b, A, asking b
// for "a" gives the last node, since following siblings are tried first. The backward walk gives
// the nearest earlier match, not the first in the list.
const ZuChunkNode* ZuChunkNode::GetBrother(const com::zustring& name) const {
    for (const ZuChunkNode* node = m_next; !node->IsPlaceholder(); node = node->m_next)
        if (SameName(node->m_name, name)) return node;
    if (SameName(m_name, name)) return this;
    for (const ZuChunkNode* node = m_prev; !node->IsPlaceholder(); node = node->m_prev)
        if (SameName(node->m_name, name)) return node;
    return &m_chunk->m_bedNode;
}

ZuChunkNode* ZuChunkNode::GetBrother(const com::zustring& name) {
    // The cast to const selects the other overload; without it this function would call itself
    // endlessly. Removing const from the result is fine because this object was reached as
    // non-const.
    return const_cast<ZuChunkNode*>(static_cast<const ZuChunkNode*>(this)->GetBrother(name));
}

com::zustring ZuChunkNode::GetBrowsName() const {
    const com::zustring& shown = GetComment().browsName;
    return shown.empty() ? m_name : shown;
}

com::zustring ZuChunkNode::GetFullPath() const {
    // Past this line the node has a parent, so chain below gets at least one entry and
    // chain.back() is valid.
    if (!m_parent) return IsPlaceholder() ? m_name : com::zustring();
    // Built from the node upward, without recursion, for trees of any depth.
    std::vector<const ZuChunkNode*> chain;
    // Stops at the node without a parent, which leaves the top node's name out. For b under a
    // under the top node, chain is {b, a}; reading it backwards gives "a", then "/b".
    for (const ZuChunkNode* node = this; node->m_parent; node = node->m_parent) chain.push_back(node);
    com::zustring path = chain.back()->m_name;
    for (auto node = chain.rbegin() + 1; node != chain.rend(); ++node) {
        path += '/';
        path += (*node)->m_name;
    }
    return path;
}

// Returns this node even when the user refuses, so a caller has to compare GetName() to learn
// whether the rename held.
ZuChunkNode* ZuChunkNode::SetName(const com::zustring& name, bool notify) {
    ZuChunkUser* const user = notify && m_parent ? m_chunk->GetUser() : nullptr;
    if (!user) {
        m_name = name;
        return this;
    }
    const com::zustring old = m_name;
    // The new name is in place before the user is asked: the callback reads it from the node and
    // gets the previous one as its argument. A negative answer puts the old name back.
    m_name = name;
    if (user->OnNodeChange(this, ZuChunkUser::kNameChanged, old) < 0) m_name = old;
    return this;
}

// Compares by length, so the range needs no terminating zero and may be a piece of a longer text.
const ZuChunkNode* ZuChunkNode::findNode(const char* begin, const char* end) const {
    const auto length = static_cast<std::size_t>(end - begin);
    for (const ZuChunkNode* child = m_firstChild; !child->IsPlaceholder(); child = child->m_next)
        if (SameName(child->m_name, begin, length)) return child;
    return &m_chunk->m_bedNode;
}

ZuChunkNode* ZuChunkNode::findNode(const char* begin, const char* end) {
    return const_cast<ZuChunkNode*>(static_cast<const ZuChunkNode*>(this)->findNode(begin, end));
}

const ZuChunkNode* ZuChunkNode::findNode(const char* name) const { return findNode(name, name + std::strlen(name)); }

ZuChunkNode* ZuChunkNode::findNode(const char* name) { return findNode(name, name + std::strlen(name)); }

const ZuChunkItem* ZuChunkNode::findItem(const char* name) const {
    const std::size_t length = std::strlen(name);
    for (const ZuChunkItem* item = m_firstItem; !item->IsPlaceholder(); item = item->m_next)
        if (SameName(item->m_name, name, length)) return item;
    return m_chunk->m_bedItem;
}

ZuChunkItem* ZuChunkNode::findItem(const char* name) {
    return const_cast<ZuChunkItem*>(static_cast<const ZuChunkNode*>(this)->findItem(name));
}

// Needs m_chunk set and a node that is in no list, because its old links are overwritten without
// repairing any neighbours.
void ZuChunkNode::regMeNow(ZuChunkNode* parent) {
    m_parent = parent;
    ZuChunkNode* const end = &m_chunk->m_bedNode;
    m_next = end;
    m_prev = parent->m_lastChild;
    // For an empty list the last child is the placeholder, and writing its m_next would break the
    // self-link that IsPlaceholder() tests and every walk relies on. The parent's first link is
    // set instead.
    if (parent->m_lastChild == end)
        parent->m_firstChild = this;
    else
        parent->m_lastChild->m_next = this;
    parent->m_lastChild = this;
}

// Only takes the node out of the list: it is not freed, and m_parent keeps its value. For an only
// child both neighbours are the placeholder, so both ends of the parent's list become the
// placeholder.
void ZuChunkNode::unregMeNow() {
    ZuChunkNode* const end = &m_chunk->m_bedNode;
    if (m_prev == end)
        m_parent->m_firstChild = m_next;
    else
        m_prev->m_next = m_next;
    if (m_next == end)
        m_parent->m_lastChild = m_prev;
    else
        m_next->m_prev = m_prev;
    m_prev = m_next = end;
}

template <typename T>
ZuChunkItem* ZuChunkNode::AddValue(const com::zustring& name, T value, ZuChunkItemType type, bool notify) {
    // Stops before appendItem could attach a new item to the shared placeholder node.
    if (IsPlaceholder()) return m_chunk->m_bedItem;
    ZuChunkItem* item = findItem(name.c_str());
    if (item->IsPlaceholder()) {
        item = m_chunk->appendItem(name, type, this);
    } else if (item->GetType() != type) {
        m_chunk->ThrowBadType(item);
        return m_chunk->m_bedItem;
    }
    item->Set(value, notify);
    return item;
}

ZuChunkItem* ZuChunkNode::Add(const com::zustring& name, unsigned char value, bool notify) {
    return AddValue(name, value, ZuChunkItemType::kByte, notify);
}

ZuChunkItem* ZuChunkNode::Add(const com::zustring& name, std::int32_t value, bool notify) {
    return AddValue(name, value, ZuChunkItemType::kInt32, notify);
}

ZuChunkItem* ZuChunkNode::Add(const com::zustring& name, std::int64_t value, bool notify) {
    return AddValue(name, value, ZuChunkItemType::kInt64, notify);
}

ZuChunkItem* ZuChunkNode::Add(const com::zustring& name, float value, bool notify) {
    return AddValue(name, value, ZuChunkItemType::kFloat, notify);
}

ZuChunkItem* ZuChunkNode::Add(const com::zustring& name, const com::zustring& value, bool notify) {
    // T is given explicitly as a reference; deduction would pick the plain string type and copy
    // the text once more.
    return AddValue<const com::zustring&>(name, value, ZuChunkItemType::kString, notify);
}

ZuChunkItem* ZuChunkNode::Add(const com::zustring& name, const ZuVariant& value, bool notify) {
    if (IsPlaceholder()) return m_chunk->m_bedItem;
    // No type check: an existing item takes the variant's type.
    ZuChunkItem* item = findItem(name.c_str());
    if (item->IsPlaceholder()) { item = m_chunk->appendItem(name, value.GetType(), this); }
    item->Set(value, notify);
    return item;
}

// With lookUp false neither duplicates nor the placeholder are checked, so the caller must rule
// out the placeholder first, as DangerousAdd does.
ZuChunkNode* ZuChunkNode::AddChild(const char* begin, const char* end, bool lookUp, bool notify) {
    if (lookUp) {
        if (IsPlaceholder()) return this;
        ZuChunkNode* found = findNode(begin, end);
        if (!found->IsPlaceholder()) return found;
    }
    ZuChunkNode* child = m_chunk->allocNode(std::string_view(begin, static_cast<std::size_t>(end - begin)), this);
    child->regMeNow(this);
    // Children of the top node are not announced.
    if (notify && m_parent) {
        // The answer is ignored: an addition can't be refused here.
        if (ZuChunkUser* user = m_chunk->GetUser()) user->OnNodeChange(child, ZuChunkUser::kNodeAdded, EMPTY_STRING);
    }
    return child;
}

ZuChunkNode* ZuChunkNode::Add(const com::zustring& name, bool notify) {
    return AddChild(name.data(), name.data() + name.length(), true, notify);
}

ZuChunkNode* ZuChunkNode::DangerousAdd(const com::zustring& name, bool notify) {
    if (IsPlaceholder()) return this;
    return AddChild(name.data(), name.data() + name.length(), false, notify);
}

rtl::Status ZuChunkNode::DeleteItem(const com::zustring& name, bool) {
    ZuChunkItem* item = findItem(name.c_str());
    if (item->IsPlaceholder()) return rtl::kFail;
    return m_chunk->delItem(item);
}

// With repeated names only the first match goes. The user is consulted only if this node is a
// list; a negative answer is returned unchanged and the child stays.
rtl::Status ZuChunkNode::DeleteNode(const com::zustring& name, bool notify) {
    ZuChunkNode* child = findNode(name.data(), name.data() + name.length());
    if (child->IsPlaceholder()) return rtl::kFail;
    ZuChunkUser* const user = notify && m_browsList ? m_chunk->GetUser() : nullptr;
    if (user) {
        const rtl::Status answer = user->OnNodeChange(child, ZuChunkUser::kDeleting, EMPTY_STRING);
        if (answer < 0) return answer;
    }
    const rtl::Status result = m_chunk->delNode(child);
    // The child is gone: the pointer only tells the user which node it was.
    if (user) user->OnNodeChange(child, ZuChunkUser::kDeleted, EMPTY_STRING);
    return result;
}

// Frees the items, each announced first under a list; true when children remain.
bool ZuChunkNode::FreeItemsAnnounced() {
    const bool announce = m_browsList;
    ZuChunkItem* const noItem = m_chunk->m_bedItem;
    for (ZuChunkItem* item = m_firstItem; item != noItem;) {
        // Read before the callback and the free, since the item's own link is gone afterwards.
        ZuChunkItem* const next = item->m_next;
        if (announce) {
            if (ZuChunkUser* user = m_chunk->GetUser()) user->OnItemChange(item, ZuChunkUser::kDeleting, item->m_value);
        }
        m_chunk->freeItem(item);
        item = next;
    }
    m_firstItem = m_lastItem = noItem;
    m_itemCount = 0;
    return m_firstChild != &m_chunk->m_bedNode;
}

rtl::Status ZuChunkNode::DeleteAllChild(bool notify) {
    if (IsPlaceholder()) return rtl::kBadItem;
    if (!notify) {
        FreeContent();
        return rtl::kOk;
    }
    // Without children the function ends here, so a list node that held only items gets no closing
    // kDeleted for itself.
    if (!FreeItemsAnnounced()) return rtl::kOk;
    // Each child is emptied the same way before it is freed. Trees nest deeper than the stack could follow, so the
    // nodes being emptied are kept in a list of their own.
    ZuChunkNode* const noNode = &m_chunk->m_bedNode;
    struct Level {
        ZuChunkNode* node;
        ZuChunkNode* next; // the next child to empty and free
    };
    // For a child a holding x: {this, a} is on the stack, a is pushed with x next, x is freed, a
    // is popped and freed, then this is popped and the loop ends.
    std::vector<Level> levels{{this, m_firstChild}};
    while (!levels.empty()) {
        Level& level = levels.back();
        ZuChunkNode* const node = level.node;
        ZuChunkNode* const child = level.next;
        if (child == noNode) {
            node->m_firstChild = node->m_lastChild = noNode;
            if (node->m_browsList) {
                if (ZuChunkUser* user = m_chunk->GetUser())
                    user->OnNodeChange(node, ZuChunkUser::kDeleted, EMPTY_STRING);
                m_chunk->NotifyNodeChanged(node, com::zustring(), nullptr, true);
            }
            levels.pop_back();
            // The outermost level is this node, which is emptied but kept; a nested node is freed
            // once its own children are gone.
            if (!levels.empty()) m_chunk->freeNode(node);
            continue;
        }
        // Must come before the child is freed and before push_back, which may move the vector's
        // storage and leave level dangling.
        level.next = child->m_next;
        if (node->m_browsList) {
            if (ZuChunkUser* user = m_chunk->GetUser()) user->OnNodeChange(child, ZuChunkUser::kDeleting, EMPTY_STRING);
            m_chunk->NotifyNodeChanging(node, child->m_name, child, true);
        }
        if (child->FreeItemsAnnounced())
            levels.push_back({child, child->m_firstChild});
        else
            m_chunk->freeNode(child);
    }
    return rtl::kOk;
}

rtl::Status ZuChunkNode::AddUser(ZuChunkUser* user) { return m_chunk->AddUser(user, this); }

rtl::Status ZuChunkNode::RemoveUser(ZuChunkUser* user) { return m_chunk->RemoveUser(user, this); }
