/*
 * Checks how rtl::Log turns streamed entries into aligned text. Calling the log with a tag and a
 * level starts an entry, the stream operators fill it, and Format closes the open entry before it
 * prints.
 */
#include <zurtl/console/diagnostics/memory_log.h>

#include <gtest/gtest.h>

#include <string>

namespace {

rtl::Log TwoEntries() {
    rtl::Log log;
    log("X", 1) << "a";
    log("LONGTAG", 3) << "b";
    return log;
}

TEST(MemoryLog, FormatsAlignedTagsUpToALevel) {
    // Level -1 shows everything. Width 0 takes the longest shown tag plus 4, so LONGTAG gives 11
    // and X alone 5; a tag too long for a given width is followed by two spaces.
    const struct {
        int maxLevel, width, indent;
        const char* text;
    } cases[] = {
        {-1, 0, 2, "  X          a\n  LONGTAG    b\n"},
        {2, 0, 0, "X    a\n"},
        {0, 0, 0, ""},
        {3, 4, 1, " X   a\n LONGTAG  b\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rtl::Log log = TwoEntries();
        EXPECT_EQ(log.Format(c.maxLevel, c.width, c.indent), c.text);
    }
}

TEST(MemoryLog, KeepsZeroBytesAndTheEntriesAfterThem) {
    rtl::Log log;
    log("T", 0) << "a" << '\0' << "b";
    log("U", 0) << "c";
    const com::zustring text = log.Format(-1, 3, 0);
    EXPECT_EQ(std::string(text.data(), text.length()), std::string("T  a\0b\nU  c\n", 12));
}

TEST(MemoryLog, KeepsTaggedEntriesOnly) {
    rtl::Log log;
    log("", 0) << "dropped";
    log("T", 0) << "x = " << 3;
    log("U", 0);
    EXPECT_EQ(log.Format(-1, 0, 0), "T    x = 3\nU    \n");
    log("V", 0) << "late";
    EXPECT_EQ(log.Format(-1, 3, 0), "T  x = 3\nU  \nV  late\n") << "the entry being written is finished first";
    log.Clear();
    EXPECT_EQ(log.Format(-1, 0, 0), "");
}

} // namespace
