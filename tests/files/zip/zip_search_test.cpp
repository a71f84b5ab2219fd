/*
 * Checks the wildcard matcher and the searches that ZuZipPacks builds on it. The first tests call
 * ZipWildcardMatch directly with pairs of pattern and name. The others register small archives and
 * walk them with FindFirst and FindNext, where a handle other than 0 stands for an open search and
 * the info structure carries the current match.
 */
#include <tests/files/zip/archive_tools.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <zurtl/files/zip/zip_packs.h>
#include <zurtl/files/zip/zip_search.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows pin down rules that differ from common wildcards: a star does not cross a "/" except
// the one that ends a folder entry, while "?" may stand for a "/". A star that ends the pattern
// needs at least one character, so "abc*" refuses "abc".
TEST(ZipWildcard, MatchesWithinOneFolderLevel) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"data/*.txt", "data/a.txt", true},
        {"data/*.txt", "data/sub/b.txt", false},
        {"data/*", "data/sub/", true}, // a folder entry
        {"data/*", "data/sub/b.txt", false},
        {"*/a.txt", "dir/a.txt", true},
        {"*/a.txt", "a.txt", false},
        {"*/a.txt", "x/y/a.txt", false},
        {"*.*", "readme", true},
        {"*.*", "sub/", true},
        {"*.txt", "sub/", false},
        {"a?c", "abc", true},
        {"a?c", "a/c", true},
        {"DATA/A.TXT", "data/a.txt", true},
        {"*A.txt", "a.txt", true}, // the star takes nothing, and 'A' then matches without regard to case
        {"*A.txt", "ba.txt", false},
        {"*a.txt", "ba.txt", true},
        {"abc*", "abc", false},
        {"", "", true},
        {"", "a", false},
        {"*", "", false},
        {"*?x", "abx", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(ZipWildcardMatch(c.pattern, c.name), c.matches);
    }
}

TEST(ZipWildcard, ManyStarsOverALongNameEndQuickly) {
    const std::string name(255, 'a');
    // The name has no "b", so the answer is no. A matcher that tried each way of sharing the
    // letters among the stars would take so many steps that the test would seem to hang.
    EXPECT_FALSE(ZipWildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*ab", name));
}

class ZipSearches : public zurtl_test::ScratchDiskTest {
protected:
    // Every match of a search, names with "/" after folders.
    std::vector<std::string> Matches(const char* pattern) {
        std::vector<std::string> names;
        ZuZipPacks::FindInfo info;
        // FindFirst has already filled info with the first match, so it is stored before FindNext
        // is asked. A handle of 0 means no match, and the list stays empty.
        for (unsigned search = packs_.FindFirst(pattern, info); search != 0;) {
            names.push_back(std::string(info.name.c_str()) + (info.folder ? "/" : ""));
            if (!packs_.FindNext(search, info)) break;
        }
        return names;
    }

    zurtl_test::CapturedOutputs outputs_;
    ZuZipPacks packs_;
};

TEST_F(ZipSearches, ListArchivesInOrderAndEntriesInDirectoryOrder) {
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython("one.zip", "z.writestr('data/b.txt', b'12345')\n"
                                                             "z.writestr('data/sub/', b'')\n"
                                                             "z.writestr('data/sub/c.txt', b'')\n"
                                                             "z.writestr('readme', b'')"));
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython("two.zip", "z.writestr('data/a.txt', b'')\n"
                                                             "z.writestr('x/y/z.txt', b'')"));
    packs_.Add("one.zip", "");
    packs_.Add("two.zip", "");
    EXPECT_EQ(Matches("data/*.txt"), (std::vector<std::string>{"b.txt", "a.txt"}));
    EXPECT_EQ(Matches("data/*"), (std::vector<std::string>{"b.txt", "sub/", "a.txt"}));
    // "data" is not listed, because neither archive has an entry for that folder itself.
    EXPECT_EQ(Matches("*.*"), (std::vector<std::string>{"readme"}));
    // Names are relative to the folder matched, also where the pattern's folder part holds wildcards.
    EXPECT_EQ(Matches("*/*.txt"), (std::vector<std::string>{"b.txt", "a.txt"}));
    // The folder entry "data/sub/" is not a match here: nothing follows its last "/", and the
    // final star needs a character.
    EXPECT_EQ(Matches("d?t?/s*/*"), (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(Matches("*/*"), (std::vector<std::string>{"b.txt", "sub/", "a.txt"}));
    EXPECT_EQ(Matches("x?y/*"), (std::vector<std::string>{"z.txt"})); // the '?' stood for a folder's '/'
    EXPECT_TRUE(Matches("nothing*").empty());

    ZuZipPacks::FindInfo info;
    const unsigned search = packs_.FindFirst("DATA/B.*", info);
    ASSERT_NE(search, 0u);
    EXPECT_EQ(info.size, 5u);
    EXPECT_FALSE(info.folder);
    // Zip timestamps count years from 1980, so a year after 1979 shows that a time was filled in.
    EXPECT_GT(info.time.GetYear(), 1979);
    packs_.FindClose(search);
    EXPECT_FALSE(packs_.FindNext(search, info));
}

TEST_F(ZipSearches, ASearchEndsWhenItsArchivesAreGone) {
    ASSERT_TRUE(zurtl_test::MakeArchiveWithPython("one.zip", "z.writestr('a.txt', b'')\nz.writestr('b.txt', b'')"));
    packs_.Add("one.zip", "");
    ZuZipPacks::FindInfo info;
    const unsigned search = packs_.FindFirst("*.txt", info);
    ASSERT_NE(search, 0u);
    packs_.RemoveAll();
    // The same archive is back and "b.txt" would match, but the old handle belongs to the removed
    // one and must not carry on in its successor.
    packs_.Add("one.zip", "");
    EXPECT_FALSE(packs_.FindNext(search, info));
}

} // namespace
