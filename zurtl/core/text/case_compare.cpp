#include <zurtl/core/text/case_compare.h>

#include <zurtl/core/text/case_tables.h>

namespace com {

int stricmp(const char* first, const char* second) {
    if (first == second) return 0;
    const auto* a = reinterpret_cast<const unsigned char*>(first);
    const auto* b = reinterpret_cast<const unsigned char*>(second);
    for (;; ++a, ++b) {
        const unsigned char x = fast_tolower[*a];
        const unsigned char y = fast_tolower[*b];
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

int stricmp(const zustring& first, const zustring& second) { return stricmp(first.c_str(), second.c_str()); }

int iequals(const zustring& first, const zustring& second) {
    if (first.length() != second.length()) return -1;
    // From the end: names that differ tend to share a prefix.
    for (zustring::size_type i = first.length(); i-- > 0;) {
        if (fast_tolower(first[i]) != fast_tolower(second[i])) return -1;
    }
    return 0;
}

zustring ToLower(const zustring& text) {
    zustring lowered(text.data(), text.data() + text.length());
    for (zustring::size_type i = 0; i < lowered.length(); ++i) lowered[i] = fast_tolower(lowered[i]);
    return lowered;
}

} // namespace com
