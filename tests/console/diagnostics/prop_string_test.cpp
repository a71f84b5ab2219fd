/*
 * Checks PropString, which keeps properties as key=value lines in one string. There is no state
 * beyond that text: Set removes the old line of the key and appends the new one, Get returns the
 * value of the first matching line, and FirstKey, NextKey and PairAtPos walk the lines by
 * character position. Input that would break the line format is refused with an error and leaves
 * the text as it was.
 */
#include <zurtl/console/diagnostics/prop_string.h>

#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Text(const com::zustring& text) { return text.c_str(); }

TEST(PropString, SetAppendsAndMovesAPropertySetAgainToTheEnd) {
    com::zustring props;
    PropString::Set(props, "a", "1");
    EXPECT_EQ(Text(props), "a=1");
    PropString::Set(props, "b", "2");
    EXPECT_EQ(Text(props), "a=1\nb=2");
    PropString::Set(props, "a", "3");
    EXPECT_EQ(Text(props), "b=2\na=3");
}

TEST(PropString, RemovingTheLastLineKeepsTheLineFeedBeforeIt) {
    com::zustring props("a=1\nb=2\nc=3");
    PropString::Remove(props, "b");
    EXPECT_EQ(Text(props), "a=1\nc=3");
    PropString::Remove(props, "c");
    EXPECT_EQ(Text(props), "a=1\n");
    // The text now ends in a line feed and Set puts another before its line, which leaves an empty
    // line between the two.
    PropString::Set(props, "c", "4");
    EXPECT_EQ(Text(props), "a=1\n\nc=4");
    PropString::Remove(props, "missing");
    EXPECT_EQ(Text(props), "a=1\n\nc=4");
}

TEST(PropString, AKeyMatchesOnlyALineWhoseKeyItIs) {
    // Get needs the whole key, takes the first of two equal keys and splits at the first equals
    // sign, so k gives v=w.
    const struct {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {"abc=5", "ab", ""}, {"abc=5\nab=6", "ab", "6"}, {"x=1\nab=2\nab=3", "ab", "2"}, {"a=1", "", ""},
        {"a=", "a", ""},     {"k=v=w", "k", "v=w"},      {"a=1\nb=2\n", "b", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.key);
        EXPECT_EQ(Text(PropString::Get(c.text, c.key)), c.value);
    }
    com::zustring props("abc=1\nab=2");
    PropString::Set(props, "a", "3");
    EXPECT_EQ(Text(props), "abc=1\nab=2\na=3");
    PropString::Remove(props, "ab");
    EXPECT_EQ(Text(props), "abc=1\na=3");
}

TEST(PropString, KeysAndValuesThatWouldBreakTheLinesAreRefused) {
    using namespace std::string_literals;
    zurtl_test::CapturedOutputs outputs;
    com::zustring props("a=1");
    const struct {
        std::string key;
        std::string value;
        const char* refused; // as the error line shows it, up to a zero byte
    } cases[] = {
        {"b=c", "2", "b=c"}, {"b", "2=3", "2=3"},   {"b\nc", "2", "b\nc"}, {"b", "2\nc=3", "2\nc=3"},
        {"b\0c"s, "2", "b"}, {"b", "2\0003"s, "2"}, {"", "2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        // Built from pointer ranges, since a constructor from a C string would stop at the zero
        // byte under test.
        PropString::Set(props, com::zustring(c.key.data(), c.key.data() + c.key.size()),
                        com::zustring(c.value.data(), c.value.data() + c.value.size()));
        EXPECT_EQ(Text(props), "a=1");
        EXPECT_EQ(outputs.TakeErrors(),
                  std::string("Invalid key or value passed to Property String: ") + c.refused + "\n");
    }
    // Get refuses such a key as well; compared as plain text it would match across the two lines
    // and give 2.
    EXPECT_EQ(Text(PropString::Get("a=1\nb=2", "a=1\nb")), "");
    EXPECT_EQ(outputs.TakeErrors(), "Invalid key or value passed to Property String: a=1\nb\n");
}

TEST(PropString, ZeroBytesAlreadyInTheTextSurviveASetAndARemove) {
    using namespace std::string_literals;
    const std::string start = "x=\0\nb=1"s;
    com::zustring props(start.data(), start.data() + start.size());
    PropString::Set(props, "c", "2");
    PropString::Remove(props, "b");
    // Compared by length, as Text would stop at the zero byte.
    EXPECT_EQ(std::string(props.data(), props.length()), "x=\0\nc=2"s);
}

TEST(PropString, WalksEveryLineWithItsKeyAndValue) {
    const char* text = "a=1\nbb=22\n\nlast";
    std::vector<int> positions;
    std::vector<std::pair<std::string, std::string>> pairs;
    // The walk ends at -1. The empty line at 10 counts as a pair of empty strings, and a line
    // without an equals sign is all key.
    for (int at = PropString::FirstKey(text); at != -1; at = PropString::NextKey(text, at)) {
        positions.push_back(at);
        const auto [key, value] = PropString::PairAtPos(text, at);
        pairs.emplace_back(key.c_str(), value.c_str());
    }
    EXPECT_EQ(positions, (std::vector<int>{0, 4, 10, 11}));
    EXPECT_EQ(pairs,
              (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"bb", "22"}, {"", ""}, {"last", ""}}));
    EXPECT_EQ(PropString::FirstKey(nullptr), -1);
    // A line feed at the end starts no further line.
    EXPECT_EQ(PropString::NextKey("a=1\n", 0), -1);
}

} // namespace
