/*
 * Keeps the registrations of a chunk's observers and carries change events to its listeners. The
 * single user and its chunk point at each other; listeners stand in `m_users`, one list per
 * context, the context being the address of the node or item they watch. The "Changing" events ask
 * and stop at the first refusal, while the "Changed" events tell the whole list. `AddUser` and
 * `RemoveUser` leave no empty list behind, so an empty map lets the Notify methods return at once.
 */
#include <zurtl/data/chunk/chunk_user.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/chunk/chunk.h>

#include <algorithm>

// The defaults agree to every change, so a derived user overrides only the events it cares about.
rtl::Status ZuChunkUser::OnNodeChange(ZuChunkNode*, Action, const com::zustring&) { return rtl::kOk; }
rtl::Status ZuChunkUser::OnItemChange(ZuChunkItem*, Action, const ZuVariant&) { return rtl::kOk; }
bool ZuChunkUser::OnItemChanging(ZuChunkItem*, const ZuVariant&) { return true; }
void ZuChunkUser::OnItemChanged(ZuChunkItem*, const ZuVariant&) {}
bool ZuChunkUser::OnNodeChanging(ZuChunkNode*, const com::zustring&, ZuChunkNode*, bool) { return true; }
void ZuChunkUser::OnNodeChanged(ZuChunkNode*, const com::zustring&, ZuChunkNode*, bool) {}

ZuChunkUser::~ZuChunkUser() {
    // A copy carries the chunk pointer too, but only the registered user may take the chunk's registration away.
    if (m_chunk && m_chunk->m_user == this) m_chunk->m_user = nullptr;
}

// A taken slot refuses any further call, even one with null; the slot is freed when the user it
// holds is destroyed.
rtl::Status ZuChunk::SetUser(ZuChunkUser* user) {
    if (m_user) {
        ThrowException("\n Can't set user");
        return rtl::kFail;
    }
    m_user = user;
    if (user) user->m_chunk = this;
    return rtl::kOk;
}

rtl::Status ZuChunk::AddUser(ZuChunkUser* user, void* context) {
    // No list is made for null, so a notification for the parent of something that has none finds
    // nobody.
    if (!context) return rtl::kFail;
    // This makes the list when the context is new. A new list cannot hold the user yet, so the
    // refusal below never leaves an empty one.
    UsersList& users = m_users[context];
    if (std::find(users.begin(), users.end(), user) != users.end()) {
        rtl::g_pWarning->Printf("Tried to add already registered ChunkUser\n");
        return rtl::kFail;
    }
    users.push_back(user);
    return rtl::kOk;
}

rtl::Status ZuChunk::RemoveUser(ZuChunkUser* user, void* context) {
    const auto found = m_users.find(context);
    if (found == m_users.end()) {
        rtl::g_pError->Printf("Tried to remove ChunkUser for context that is not known\n");
        return rtl::kFail;
    }
    UsersList& users = found->second;
    const auto position = std::find(users.begin(), users.end(), user);
    if (position == users.end()) {
        rtl::g_pError->Printf("Tried to remove ChunkUser that is not registered\n");
        return rtl::kFail;
    }
    users.erase(position);
    // After this `users` refers to nothing and must not be used.
    if (users.empty()) m_users.erase(found);
    return rtl::kOk;
}

// Unlike `RemoveUser`, an unknown context is no error here.
void ZuChunk::RemoveAllUsers(const void* context) {
    if (!m_users.empty()) m_users.erase(context);
}

// The result points into the map itself and dies with the list, for example when its last listener
// is removed.
const ZuChunk::UsersList* ZuChunk::GetUsersList(void* context) const {
    const auto found = m_users.find(context);
    return found == m_users.end() ? nullptr : &found->second;
}

namespace {

// The list is copied first, so that a listener may register or remove listeners while it is told.
template <typename Ask>
bool AskAll(const ZuChunk& chunk, const void* context, Ask ask) {
    // The address serves only as a key, so casting away const changes nothing in the object.
    const ZuChunk::UsersList* users = chunk.GetUsersList(const_cast<void*>(context));
    if (!users) return true;
    const ZuChunk::UsersList copy = *users;
    for (ZuChunkUser* user : copy)
        if (!ask(user)) return false;
    return true;
}

// A listener removed during the round is still called from the copy, so it must live until the
// round ends.
template <typename Tell>
void TellAll(const ZuChunk& chunk, const void* context, Tell tell) {
    const ZuChunk::UsersList* users = chunk.GetUsersList(const_cast<void*>(context));
    if (!users) return;
    const ZuChunk::UsersList copy = *users;
    for (ZuChunkUser* user : copy) tell(user);
}

} // namespace

// The item's own listeners are asked first, then those of its parent node, and the latter only if
// nobody refused. A user registered for both is asked twice.
bool ZuChunk::NotifyItemChanging(ZuChunkItem* item, const ZuVariant& newValue) const {
    if (m_users.empty()) return true;
    const auto ask = [&](ZuChunkUser* user) { return user->OnItemChanging(item, newValue); };
    return AskAll(*this, item, ask) && AskAll(*this, item->GetParent(), ask);
}

void ZuChunk::NotifyItemChanged(ZuChunkItem* item, const ZuVariant& oldValue) const {
    if (m_users.empty()) return;
    const auto tell = [&](ZuChunkUser* user) { user->OnItemChanged(item, oldValue); };
    TellAll(*this, item, tell);
    TellAll(*this, item->GetParent(), tell);
}

// Listeners of `other` come first, then those of the parent of `node`. The address of `node`
// itself is not looked up.
bool ZuChunk::NotifyNodeChanging(ZuChunkNode* node, const com::zustring& name, ZuChunkNode* other,
                                 bool deleting) const {
    if (m_users.empty()) return true;
    const auto ask = [&](ZuChunkUser* user) { return user->OnNodeChanging(node, name, other, deleting); };
    if (other && !AskAll(*this, other, ask)) return false;
    return AskAll(*this, node->GetParent(), ask);
}

// Only listeners of the parent are told, and the parent is read from `node`, so the node must
// still exist and be linked when this is called.
void ZuChunk::NotifyNodeChanged(ZuChunkNode* node, const com::zustring& name, ZuChunkNode* other, bool deleting) {
    if (m_users.empty()) return;
    TellAll(*this, node->GetParent(), [&](ZuChunkUser* user) { user->OnNodeChanged(node, name, other, deleting); });
}
