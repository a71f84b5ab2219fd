/*
 * Turns item types and accesses into their names, with the enumerator's value as the index into a
 * table of strings. Each table is built on the first call and kept, so callers get references and
 * no copies.
 */
#include <zurtl/data/chunk/chunk_browse.h>

#include <zurtl/data/chunk/internal/names.h>

namespace rtl {
namespace {

constexpr int kTypeCount = 5;
constexpr int kAccessCount = 4;

} // namespace

const com::zustring& ItemTypeKeyword(ZuChunkItemType type) {
    // Made on first use, so that load-time objects of any unit may ask for them.
    const auto keyword = [](int index) {
        const std::string_view text = chunk_detail::kItemTypeKeywords[index];
        return com::zustring(text.data(), text.data() + text.size());
    };
    static const com::zustring keywords[kTypeCount] = {keyword(0), keyword(1), keyword(2), keyword(3), keyword(4)};
    static const com::zustring none;
    const auto index = static_cast<int>(type);
    return index >= 0 && index < kTypeCount ? keywords[index] : none;
}

const com::zustring& BrowsAccessName(ZuChunkBrowsAccess access) {
    static const com::zustring names[kAccessCount] = {"hidden", "const", "public", "likeParent"};
    static const com::zustring none;
    const auto index = static_cast<int>(access);
    // The cast to int lets the first test catch negative values: 3 gives "likeParent", while 4 and
    // -1 give the empty string.
    return index >= 0 && index < kAccessCount ? names[index] : none;
}

} // namespace rtl
