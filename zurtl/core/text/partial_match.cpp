/*
 * Narrows a typed prefix to the longest beginning shared by all matching candidates. `Init` must
 * set the prefix before candidates are offered to `Try`, which updates the count and the matched
 * text in place.
 */
#include <zurtl/core/text/partial_match.h>

#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/text_utils.h>

#include <algorithm>
#include <cstring>

namespace {

// Both texts must hold at least `count` characters; `Try` checks the lengths first.
bool SameIgnoringCase(const char* a, const char* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (com::fast_tolower(a[i]) != com::fast_tolower(b[i])) return false;
    }
    return true;
}

} // namespace

ZuPartialMatch::ZuPartialMatch() { Init("", false); }

ZuPartialMatch::ZuPartialMatch(const char* prefix, bool listing) { Init(prefix, listing); }

void ZuPartialMatch::Init(const char* prefix, bool listing) {
    m_listing = listing;
    com::strcpy(m_matched, kMatchedSize, prefix);
    m_count = 0;
    // Measured on the copy, so a prefix cut to 255 characters counts as 255.
    m_prefixLength = static_cast<std::uint32_t>(std::strlen(m_matched));
    m_commonLength = m_prefixLength;
}

bool ZuPartialMatch::Try(const char* candidate) {
    if (candidate == nullptr || *candidate == '\0' || m_prefixLength == 0) return false;
    // The matched text still begins with the prefix, ignoring case, so it stands for the prefix here.
    if (std::strlen(candidate) < m_prefixLength || !SameIgnoringCase(candidate, m_matched, m_prefixLength))
        return false;

    ++m_count;
    if (m_count == 1) {
        com::strcpy(m_matched, kMatchedSize, candidate);
    } else {
        // The bound keeps both indexes inside their texts, and the common part can only shrink.
        // After "rtl_flush", the candidate "RTL_Flag" leaves "rtl_fl".
        const std::size_t bound = std::min<std::size_t>(std::strlen(candidate), m_commonLength);
        std::size_t common = 0;
        while (common < bound && com::fast_tolower(m_matched[common]) == com::fast_tolower(candidate[common])) ++common;
        m_matched[common] = '\0';
    }
    m_commonLength = static_cast<std::uint32_t>(std::strlen(m_matched));
    return m_listing;
}
