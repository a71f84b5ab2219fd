#pragma once

#include <zurtl/core/export.h>
#include <zurtl/files/zip/zip_packs.h>

#include <cstdint>
#include <string>
#include <string_view>

/// Whether an entry name (lower case, '/' between folders) matches a search pattern of the zip packs. Letters
/// compare without regard to case and '?' stands for any one character, '/' included. A '*' stands for a run of
/// characters within one folder level, and a run of '*' and '?' after it counts as that one star; the character
/// that follows the run is looked for with its exact case. A folder entry ("dir/sub/") matches where its folder
/// name ends the pattern's level, so "dir/*" lists it. A trailing '*' needs at least one character, and "*.*"
/// also matches names without a dot.
///
///     ZipWildcardMatch("data/*.txt", "data/a.txt");       // true
///     ZipWildcardMatch("data/*.txt", "data/sub/b.txt");   // false
ZURTL_API bool ZipWildcardMatch(std::string_view pattern, std::string_view name);

/// A running search of the zip packs.
struct ZuZipPacks::Search {
    std::string pattern;
    bool started = false;
    std::uint64_t generation = 0;
    std::size_t archive = 0; ///< the archive of the next entry to try
    std::size_t entry = 0;
};
