#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

/// Prefix completion over candidate names, as the console completes a typed word: every candidate that begins with
/// the prefix (ignoring case) counts as a match, and the matched text narrows to the longest beginning that all
/// matches share, in the case of the first match. At most 255 characters are kept.
///
///     ZuPartialMatch match("rtl_", false);
///     match.Try("rtl_flushcaches");
///     match.Try("RTL_LISTNAMEDRESOURCES");
///     match.NumMatches();   // 2
///     match.GetMatched();   // "rtl_"
///
/// A plain value; copying copies everything.
class ZURTL_API ZuPartialMatch {
public:
    ZuPartialMatch();
    ZuPartialMatch(const char* prefix, bool listing);

    /// Starts again over `prefix`; `listing` is what `Try` returns for a match.
    void Init(const char* prefix, bool listing);

    /// Offers one candidate: false when it does not match (an empty candidate or prefix never does), otherwise the
    /// listing flag, so that a caller may list each match as it is found.
    bool Try(const char* candidate);

    [[nodiscard]] std::uint32_t NumMatches() const { return m_count; }
    /// The prefix before any match, then the longest common beginning of all matches.
    [[nodiscard]] const char* GetMatched() const { return m_matched; }

private:
    static constexpr std::uint32_t kMatchedSize = 256;

    bool m_listing;
    char m_matched[kMatchedSize];
    std::uint32_t m_count;
    std::uint32_t m_prefixLength;
    std::uint32_t m_commonLength;
};
