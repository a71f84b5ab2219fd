#pragma once

#include <zurtl/core/text/zustring.h>
#include <zurtl/data/chunk/chunk_browse.h>
#include <zurtl/data/chunk/internal/object_pool.h>

#include <new>

namespace rtl::chunk_detail {

/// The browse attributes that most nodes and items never have live apart from them, in a record made on demand
/// from a pool of its own kind, so that the nodes and items of a big tree stay small.
template <typename Extras>
ObjectPool& ExtrasPool() {
    static constinit ObjectPool pool{sizeof(Extras), alignof(Extras)};
    return pool;
}

template <typename Extras>
Extras& MakeExtras(Extras*& extras) {
    if (!extras) extras = new (ExtrasPool<Extras>().Allocate()) Extras;
    return *extras;
}

template <typename Extras>
void DropExtras(Extras*& extras) {
    if (!extras) return;
    extras->~Extras();
    ExtrasPool<Extras>().Release(extras);
    extras = nullptr;
}

/// The empty comment of those that have none.
const ZuBrowsComment& NoComment();

template <typename Extras>
const ZuBrowsComment& CommentOf(const Extras* extras) {
    return extras ? extras->comment : NoComment();
}

template <typename Extras>
void SetBrowsType(Extras*& extras, const com::zustring& browsType) {
    if (extras || !browsType.empty()) MakeExtras(extras).browsType = browsType;
}

template <typename Extras>
void SetComment(Extras*& extras, const ZuBrowsComment& comment) {
    if (extras || !comment.isEmpty()) MakeExtras(extras).comment = comment;
}

} // namespace rtl::chunk_detail
