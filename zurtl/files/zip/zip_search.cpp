#include <zurtl/files/zip/zip_search.h>

#include <zurtl/core/text/case_tables.h>
#include <zurtl/files/zip/zip_archive.h>
#include <zurtl/files/zip/zip_packs.h>

#include <algorithm>
#include <cstring>

namespace {

// Hostile names and patterns could make the backtracking of many stars take exponential time; past this many
// steps a match counts as failed.
constexpr unsigned kMatchStepBudget = 1u << 20;

bool OnlyStarsQuestionsAndDots(std::string_view rest) {
    return rest.find_first_not_of("*?.") == std::string_view::npos;
}

class Matcher {
public:
    bool Match(std::string_view pattern, std::string_view name) {
        if (++steps_ > kMatchStepBudget) return false;
        if (pattern.empty()) return name.empty();
        std::size_t p = 0, n = 0;
        while (p < pattern.size()) {
            if (n == name.size()) return false; // every pattern character, a star included, needs one of the name
            const char c = pattern[p];
            if (c == '*') return MatchStar(pattern, p, name, n);
            if (c != '?' && com::fast_tolower(c) != com::fast_tolower(name[n])) return false;
            ++p;
            ++n;
        }
        return n == name.size();
    }

private:
    // The star at `star` in the pattern, with the name at `from`.
    bool MatchStar(std::string_view pattern, std::size_t star, std::string_view name, std::size_t from) {
        std::size_t next = star + 1;
        while (next < pattern.size() && (pattern[next] == '*' || pattern[next] == '?')) ++next;
        const std::string_view rest = pattern.substr(next);
        const char c = rest.empty() ? '\0' : rest.front();
        std::size_t resume = from; // where c is matched when the scan finds nothing better
        for (std::size_t at = from;; ++at) {
            if (at == name.size()) {
                if (OnlyStarsQuestionsAndDots(rest)) return true;
                break;
            }
            if (name[at] == '/') {
                if (at + 1 == name.size()) {
                    // A folder entry: its name ends here, and the pattern's level may end with it.
                    std::size_t skip = 0;
                    while (skip < rest.size() && (rest[skip] == '*' || rest[skip] == '?' || rest[skip] == '.')) ++skip;
                    return Match(rest.substr(skip), name.substr(at + 1));
                }
                if (c == '/') return Match(rest, name.substr(at));
                break;
            }
            if (name[at] == c && c != '\0') {
                if (Match(rest, name.substr(at))) return true;
                resume = at + 1;
            }
        }
        return Match(rest, name.substr(resume));
    }

    unsigned steps_ = 0;
};

// How much of a matching entry's name is the folder that the pattern's folder part (up to its last '/') matched.
// Without wildcards that part is the folder itself. With them, the folder ends at the first '/' of the name where the
// folder part matches what lies before it and the pattern's last part what follows: a '?' may stand for a '/', so
// the folder part's levels need not be the levels it matched.
std::size_t MatchedFolderLength(std::string_view pattern, std::string_view name) {
    const std::size_t slash = pattern.rfind('/');
    if (slash == std::string_view::npos) return 0;
    const std::string_view folder = pattern.substr(0, slash);
    if (folder.find_first_of("*?") == std::string_view::npos) return slash + 1 > name.size() ? 0 : slash + 1;
    const std::string_view last = pattern.substr(slash + 1);
    for (std::size_t at = name.find('/'); at != std::string_view::npos; at = name.find('/', at + 1)) {
        if (ZipWildcardMatch(folder, name.substr(0, at)) && ZipWildcardMatch(last, name.substr(at + 1))) return at + 1;
    }
    return 0;
}

} // namespace

bool ZipWildcardMatch(std::string_view pattern, std::string_view name) { return Matcher().Match(pattern, name); }

unsigned ZuZipPacks::FindFirst(const com::zustring& pattern, FindInfo& info) {
    const unsigned number = ++m_lastSearch;
    auto search = std::make_unique<Search>();
    // Patterns are kept as names are: at most 255 characters.
    search->pattern.assign(pattern.c_str(),
                           std::min<std::size_t>(std::strlen(pattern.c_str()), ZuFileName::kMaxLength));
    m_searches[number] = std::move(search);
    return FindNext(number, info) ? number : 0;
}

bool ZuZipPacks::FindNext(unsigned number, FindInfo& info) {
    const auto found = m_searches.find(number);
    if (found == m_searches.end()) return false;
    Search& search = *found->second;
    if (!search.started) {
        search.started = true;
        search.generation = m_generation;
    }
    if (search.generation == m_generation) {
        for (; search.archive < m_archives.size(); ++search.archive, search.entry = 0) {
            const std::vector<ZipEntry>& entries = m_archives[search.archive]->entries;
            while (search.entry < entries.size()) {
                const ZipEntry& entry = entries[search.entry++];
                if (!ZipWildcardMatch(search.pattern, entry.name)) continue;
                std::string name = entry.name.substr(MatchedFolderLength(search.pattern, entry.name));
                info.folder = !name.empty() && name.back() == '/';
                if (info.folder) name.pop_back();
                info.name = name.c_str();
                info.time = ZuTime(entry.dosDate, entry.dosTime, -1);
                info.size = entry.size;
                return true;
            }
        }
    }
    m_searches.erase(found);
    return false;
}

void ZuZipPacks::FindClose(unsigned number) { m_searches.erase(number); }
