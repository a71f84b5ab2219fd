#include <zurtl/data/parsers/parser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

// Every token up to the end of the text.
Tokens AllTokens(ZuParser& parser) {
    Tokens tokens;
    for (;;) {
        const std::string token = parser.GetToken();
        if (parser.IsEnd()) return tokens;
        tokens.push_back(token);
    }
}

Tokens AllTokens(const char* text, unsigned mode, const char* delimiters) {
    ZuParser parser(text, mode, delimiters);
    return AllTokens(parser);
}

} // namespace

TEST(Parser, SplitsTextByMode) {
    const struct {
        const char* text;
        unsigned mode;
        const char* delimiters;
        Tokens tokens;
    } cases[] = {
        {"set  name \"a b\" # note", 1, " ", {"set", "name", "a b"}},
        {"set  name \"say \\\"hi\\\"\" # note", 1, " ", {"set", "name", "say \"hi\""}},
        {"set  name \"a b\" #note", 3, " ", {"set", "name", "a b", "#note"}},
        {"1, 2,3", 3, " ,", {"1", "2", "3"}},
        {"data/levels/a b/x.txt", 9, "/", {"data", "levels", "a b", "x.txt"}},
        {"data//x", 9, "/", {"data"}}, // the doubled slash begins a comment
        {"a==b", 0, "=", {"a", "==", "b"}},
        {"a==b", 16, "=", {"a", "=", "=", "b"}},
        {"abc#x\nnext", 1, " ", {"abc", "next"}},
        {"abc#x\nnext", 3, " ", {"abc#x", "next"}},
        {"a/b", 1, " ", {"a/b"}},
        {"a//b", 1, " ", {"a"}},
        {"x/*/y", 1, " ", {"x", "y"}},
        {"x/* a * b */y", 1, " ", {"x", "y"}},
        {"a//b /*c*/", 5, " ", {"a//b", "/*c*/"}},
        {"a,b c", 0, ",", {"a", ",", "b", "c"}}, // a blank outside the set still ends a word
        {"\"a\\\\b\\\"", 1, " ", {"a\\b\""}},    // escapes, and a string that never closes
        {"\"a\\b\"", 33, " ", {"a\\b"}},         // backslashes kept
        {"\"x\"y z", 1, " ", {"x", "y", "z"}},
        {"w\"x\" y", 1, " ", {"w\"x\"", "y"}}, // a quote inside a word is ordinary
        {"\ta\r\nb", 1, " ", {"a", "b"}},      // control characters are delimiters
        {"a\tb", 9, " ", {"a\tb"}},            // ...unless ordinary
        {"", 1, " ", {}},
        {" , ,", 3, " ,", {}},
        {"/* never closed", 1, " ", {}},
        {"\xC3\xA9t\xC3\xA9 \xFF", 1, " ", {"\xC3\xA9t\xC3\xA9", "\xFF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" mode " << c.mode);
        EXPECT_EQ(AllTokens(c.text, c.mode, c.delimiters), c.tokens);
    }
}

TEST(Parser, AnEmptyQuotedStringIsATokenAndNotTheEnd) {
    ZuParser parser("\"\" x", 1, " ");
    EXPECT_STREQ(parser.GetToken(), "");
    EXPECT_FALSE(parser.IsEnd());
    EXPECT_STREQ(parser.GetToken(), "x");
    EXPECT_STREQ(parser.GetToken(), "");
    EXPECT_TRUE(parser.IsEnd());
    EXPECT_STREQ(parser.GetToken(), ""); // and stays there
    EXPECT_TRUE(parser.IsEnd());
}

TEST(Parser, CountsLinesAndSkipsLineTails) {
    ZuParser parser("one two\nthree four\n\nfive", 1, " ");
    EXPECT_EQ(parser.Line(), 1u);
    EXPECT_STREQ(parser.GetToken(), "one");
    EXPECT_EQ(parser.Line(), 1u);
    parser.SkipLineTail(); // drops "two"
    EXPECT_STREQ(parser.GetToken(), "three");
    EXPECT_EQ(parser.Line(), 2u);
    EXPECT_STREQ(parser.GetToken(), "four");
    // The token ended just before the line feed: it is on line 2, and the tail is empty.
    EXPECT_EQ(parser.Line(), 2u);
    parser.SkipLineTail();
    EXPECT_STREQ(parser.GetToken(), "five");
    EXPECT_EQ(parser.Line(), 4u);
    parser.SkipLineTail(); // at the end: nothing to do
    EXPECT_STREQ(parser.GetToken(), "");
    EXPECT_TRUE(parser.IsEnd());
}

TEST(Parser, PushedBackTokensComeAgain) {
    ZuParser parser("a b", 1, " ");
    EXPECT_STREQ(parser.GetToken(), "a");
    parser.PushBack(nullptr);
    EXPECT_STREQ(parser.GetToken(), "a");
    parser.PushBack("x");
    EXPECT_STREQ(parser.GetToken(), "x");
    EXPECT_STREQ(parser.GetToken(), "b");
}

TEST(Parser, DelimiterSetsAreBoundedAndChangeable) {
    ZuParser parser("a1b9c", 0, "0123456789abcdefgh"); // keeps the first 15: the digits and a to e
    EXPECT_TRUE(parser.IsTokenDelimeter("e"));
    EXPECT_FALSE(parser.IsTokenDelimeter("f"));
    EXPECT_FALSE(parser.IsTokenDelimeter("12"));
    EXPECT_FALSE(parser.IsTokenDelimeter(""));
    EXPECT_TRUE(parser.IsTokenDelimeter("\n")); // control characters count unless ordinary
    parser.SetMode(8);
    EXPECT_FALSE(parser.IsTokenDelimeter("\n"));

    parser.SetDelims(nullptr); // a blank only
    parser.SetMode(1);
    EXPECT_EQ(AllTokens(parser), Tokens{"a1b9c"});

    ZuParser plain;
    EXPECT_STREQ(plain.GetToken(), "");
    EXPECT_TRUE(plain.IsEnd());
}
