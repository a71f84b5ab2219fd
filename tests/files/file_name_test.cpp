/*
 * Exercises the file name class, which keeps a path as bounded text with forward slashes and can
 * join, split, re-extend and relocate it. No disk is touched: every test compares text, mostly
 * from tables whose rows each hold one edge case. The bound is 255 characters, and each operation
 * that lengthens a name has to respect it. The two relocating operations also report whether they
 * succeeded, and leave the name as it was when they did not.
 */
#include <zurtl/files/file_name.h>

#include <gtest/gtest.h>

#include <string>

TEST(FileName, StoresForwardSlashesAndCutsLongNames) {
    EXPECT_EQ(ZuFileName("D:\\data\\a.txt").GetFullName(), "D:/data/a.txt");
    const std::string longName(300, 'x');
    // Of 300 characters the first 255 are kept.
    EXPECT_EQ(ZuFileName(longName.c_str()).GetFullName(), longName.substr(0, 255).c_str());
    EXPECT_EQ(ZuFileName(com::zustring("a\\b")).GetFullName(), "a/b");
    EXPECT_EQ(ZuFileName().GetFullName(), "");
}

TEST(FileName, JoinsPathNameAndExtension) {
    const struct {
        const char *path, *name, *ext, *full;
    } cases[] = {
        {"data", "a.txt", nullptr, "data/a.txt"},
        {"data/", "a.txt", nullptr, "data/a.txt"}, // the separator is not doubled
        {"data\\", "a.txt", nullptr, "data/a.txt"},
        {"D:", "a.txt", nullptr, "D:a.txt"},
        {"", "a.txt", nullptr, "a.txt"},
        {"d", "a", "", "d/a."}, // an empty extension still gets its dot
        {"d", "a", ".txt", "d/a.txt"},
        {"d", "a", "txt", "d/a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        // A null extension selects the form without one, while an empty extension still takes the
        // three-part form and leaves "d/a." with its dot.
        const ZuFileName name = c.ext ? ZuFileName(c.path, c.name, c.ext) : ZuFileName(c.path, c.name);
        EXPECT_EQ(name.GetFullName(), c.full);
        // Set must build the same text as the constructor from the same parts.
        ZuFileName set;
        if (c.ext) {
            set.Set(com::zustring(c.path), com::zustring(c.name), com::zustring(c.ext));
        } else {
            set.Set(com::zustring(c.path), com::zustring(c.name));
        }
        EXPECT_EQ(set.GetFullName(), c.full);
    }
    // The joined text is bounded too.
    const std::string path(250, 'p');
    // 250 characters and "/name" fill the 255 exactly, so nothing of ".ext" is kept, not even its
    // dot.
    EXPECT_EQ(ZuFileName(path.c_str(), "name", "ext").GetFullName(), (path + "/name").c_str());
}

TEST(FileName, SplitsIntoItsParts) {
    // A dot that is the very first character starts no extension, so ".cfg" has none, yet
    // "dir/.cfg" has "cfg". Both have an empty base. "D:/a.txt" and "D:a.txt" give the same parts,
    // and a server name counts as the disk, together with the share when a folder follows.
    const struct {
        const char *full, *path, *name, *base, *ext, *disk;
    } cases[] = {
        {"data\\maps/a.b.c", "data/maps", "a.b.c", "a.b", "c", ""},
        {"dir.old/readme", "dir.old", "readme", "readme", "", ""},
        {"D:/a.txt", "D:", "a.txt", "a", "txt", "D:"},
        {"D:a.txt", "D:", "a.txt", "a", "txt", "D:"},
        {"/a.txt", "", "/a.txt", "/a", "txt", ""}, // the first character is never a separator
        {"/data/a.txt", "/data", "a.txt", "a", "txt", ""},
        {"a.txt", "", "a.txt", "a", "txt", ""},
        {".cfg", "", ".cfg", "", "", ""},
        {"dir/.cfg", "dir", ".cfg", "", "cfg", ""},
        {"a.", "", "a.", "a", "", ""},
        {"/", "", "/", "/", "", ""},
        {"//server/share/dir/a.txt", "//server/share/dir", "a.txt", "a", "txt", "//server/share"},
        {"//server/a.txt", "//server", "a.txt", "a", "txt", "//server"},
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        const ZuFileName name(c.full);
        EXPECT_EQ(name.GetPath(), c.path);
        EXPECT_EQ(name.GetName(), c.name);
        EXPECT_EQ(name.GetBase(), c.base);
        EXPECT_EQ(name.GetExt(), c.ext);
        EXPECT_EQ(name.GetDisk(), c.disk);
    }
}

TEST(FileName, BufferFormsCutAndAlwaysTerminate) {
    const ZuFileName name("data/level.chk");
    char buffer[6] = "#####";
    name.GetBufPath(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "data");
    // Six bytes hold five characters and the terminator, so "level.chk" is cut to "level". With a
    // size of 1 only the terminator fits.
    name.GetBufName(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "level");
    name.GetBufFullName(buffer, 1);
    EXPECT_STREQ(buffer, "");
    // The call before left a terminator here, so the mark is set again to show that size 0 leaves
    // the byte alone.
    buffer[0] = '#';
    name.GetBufExt(buffer, 0); // writes nothing
    EXPECT_EQ(buffer[0], '#');
}

TEST(FileName, SetsExtensions) {
    // Without `replace` an existing extension wins. With it, an empty extension removes the old
    // one and its dot.
    const struct {
        const char *before, *ext;
        bool replace;
        const char* after;
    } cases[] = {
        {"a.cfg", "txt", false, "a.cfg"},
        {"a.cfg", ".txt", true, "a.txt"},
        {"a.cfg", "", true, "a"},
        {"dir.old/a", "txt", false, "dir.old/a.txt"}, // the scan stops at the '/'
        {"a", "", true, "a"},
        {"a", ".lua", true, "a.lua"},
        {"d:a", "x", false, "d:a.x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.ext);
        ZuFileName name(c.before);
        name.SetExt(c.ext, c.replace);
        EXPECT_EQ(name.GetFullName(), c.after);
    }
    // An extension that does not fit is cut, and the name stays terminated.
    ZuFileName full(std::string(254, 'n').c_str());
    // 254 characters and the dot make 255, so all of "txt" is cut.
    full.SetExt("txt", false);
    EXPECT_EQ(full.GetFullName().length(), 255u);
}

TEST(FileName, ResolvesRelativeNamesAgainstAFolder) {
    // Each ".." removes the nearest folder still standing: in "x/../../y.txt" the first cancels
    // "x" and the second removes "data", giving "D:/game/y.txt". "../../../a" climbs past the
    // drive of "D:/x", so it fails and the name stays unchanged.
    const struct {
        const char *name, *folder;
        bool resolved;
        const char* full;
    } cases[] = {
        {"../../tex/a.dds", "D:/game/data", true, "D:/tex/a.dds"},
        {"../../tex/a.dds", "D:/game/data/", true, "D:/tex/a.dds"},
        {"../../../a", "D:/x", false, "../../../a"},
        {"a.txt", "D:/game/", true, "D:/game//a.txt"}, // no separator is merged
        {"", "D:/game", true, "D:/game"},
        {"D:/a", "E:/x", false, "D:/a"},
        // Only a whole ".." climbs, and from where it stands.
        {"save..1.dat", "D:/game", true, "D:/game/save..1.dat"},
        {"a/../b.txt", "D:/game", true, "D:/game/b.txt"},
        {"a/b/../../c/./d/../e.txt", "D:/game", true, "D:/game/c/e.txt"},
        {"x/../../y.txt", "D:/game/data", true, "D:/game/y.txt"},
        {"...", "D:/game", true, "D:/game/..."},
        {"../tex/", "D:/game/data", true, "D:/game/tex/"},
        {"a/..", "D:/game", true, "D:/game/"},
        {"..\\a.txt", "D:\\game\\data", true, "D:/game/a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.folder);
        ZuFileName name(c.name);
        // In this table a name is absolute exactly when it has a colon.
        EXPECT_EQ(name.IsRelative(), std::string(c.name).find(':') == std::string::npos);
        EXPECT_EQ(name.RelativeToFull(c.folder), c.resolved);
        EXPECT_EQ(name.GetFullName(), c.full);
    }
}

TEST(FileName, BringsAbsoluteNamesIntoAFolder) {
    // The shared leading folders are dropped, and each folder left in the target becomes "..".
    // From "D:/x/y" to "D:/a/b/c.txt" only the drive is shared, so two steps up come first. Letter
    // case is ignored in the comparison. Different drives have no relative path between them, so
    // the name stays as it was.
    const struct {
        const char *name, *folder;
        bool brought;
        const char* relative;
    } cases[] = {
        {"D:/game/data/tex/a.dds", "D:/game/data", true, "tex/a.dds"},
        {"D:/game/other/x.txt", "D:/game/data", true, "../other/x.txt"},
        {"D:/x/a.txt", "d:/X", true, "a.txt"},
        {"D:/x/a.txt", "D:/x/", true, "a.txt"},
        {"D:/a/b/c.txt", "D:/x/y", true, "../../a/b/c.txt"},
        {"E:/a.txt", "D:/x", false, "E:/a.txt"},
        {"/a/b.txt", "x/y", false, "/a/b.txt"}, // one rooted, one not
        {"a/b.txt", "x", true, "../a/b.txt"},
        {"//srv/share/a/b.txt", "//SRV/share/a", true, "b.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + c.folder);
        ZuFileName name(c.name);
        EXPECT_EQ(name.BringToFolder(c.folder), c.brought);
        EXPECT_EQ(name.GetFullName(), c.relative);
    }
}
