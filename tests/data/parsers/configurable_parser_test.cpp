/*
 * Checks ZuParser2, a tokenizer whose comment marks, delimiters and modes are chosen at run time.
 * Settings come first, then SetData supplies the text, then GetToken is called until it returns a
 * token of type kEnd. Configure applies the setup that many of the tests share, and AllTokens
 * turns the stream into pairs of type number and text. In those pairs 1 is ordinary text, 2 a line
 * comment, 3 a block comment, 4 simple delimiters and 5 a complex delimiter.
 */
#include <zurtl/data/parsers/configurable_parser.h>

#include <gtest/gtest.h>

#include <cctype>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = ZuParser2::Token::TokenType;
using Tokens = std::vector<std::pair<int, std::string>>;

// The two identifiers differ from each other and from 0, the value a token has when no identifier
// is reported, so a test can tell which delimiter matched.
constexpr unsigned kEqualEqual = 7;
constexpr unsigned kEqual = 9;

// "//" to the line feed, "/*" to "*/", blank and comma, "==" and "=".
void Configure(ZuParser2& parser, unsigned mode) {
    parser.SetLineComment("//");
    parser.SetLineEnd("\n");
    parser.SetBlockComment("/*", "*/");
    parser.SetSimpleDelimeters(" ,");
    // "=" is listed before "==", yet "==" in a text is still matched whole: the longer delimiter
    // wins whatever the order of the list.
    parser.SetComplexDelimeter({{"=", kEqual}, {"==", kEqualEqual}});
    parser.SetMode(mode);
}

Tokens AllTokens(ZuParser2& parser) {
    Tokens tokens;
    for (const ZuParser2::Token* token = parser.GetToken(); token->type != Kind::kEnd; token = parser.GetToken())
        tokens.emplace_back(token->type, token->text);
    return tokens;
}

Tokens Tokenize(const char* text, unsigned mode) {
    ZuParser2 parser;
    Configure(parser, mode);
    // Has to follow Configure, because delimiters set while a text is present are ignored.
    parser.SetData(text);
    return AllTokens(parser);
}

} // namespace

TEST(ConfigurableParser, SplitsByConfiguredKinds) {
    // The comma is a simple delimiter too, so this mode drops commas along with blanks: "  ,  "
    // gives no tokens at all.
    constexpr unsigned kSkipBlanks = ZuParser2::kSkipSimple;
    // A line comment's token includes its line feed, and a block comment that never closes runs to
    // the end of the text.
    const struct {
        const char* text;
        unsigned mode;
        Tokens tokens;
    } cases[] = {
        {"a == b // c\n", kSkipBlanks, {{1, "a"}, {5, "=="}, {1, "b"}, {2, "// c\n"}}},
        {"a == b", 0, {{1, "a"}, {4, " "}, {5, "=="}, {4, " "}, {1, "b"}}},
        {"a == b // c\nd", kSkipBlanks | ZuParser2::kSkipLineComments, {{1, "a"}, {5, "=="}, {1, "b"}, {1, "d"}}},
        {"a,,b", 0, {{1, "a"}, {4, ",,"}, {1, "b"}}},
        {"a,,b", ZuParser2::kOneSimplePerToken, {{1, "a"}, {4, ","}, {4, ","}, {1, "b"}}},
        // Adjacent comments join unless each is to be a token of its own.
        {"//x\n//y\n", 0, {{2, "//x\n//y\n"}}},
        {"//x\n//y\n", ZuParser2::kOneLineCommentPerToken, {{2, "//x\n"}, {2, "//y\n"}}},
        {"/*a*//*b*/", ZuParser2::kOneBlockCommentPerToken, {{3, "/*a*/"}, {3, "/*b*/"}}},
        {"x /* never closed", kSkipBlanks, {{1, "x"}, {3, "/* never closed"}}},
        {"/*/x", kSkipBlanks, {{3, "/*/x"}}}, // the opening's star does not also close
        // Skipped material between comments splits them unless every kind ranked after it is skipped too.
        {"//x\n //y\n", kSkipBlanks, {{2, "//x\n"}, {2, "//y\n"}}},
        {"//x\n //y\n", kSkipBlanks | ZuParser2::kSkipComplex, {{2, "//x\n//y\n"}}},
        {"a= =b", kSkipBlanks, {{1, "a"}, {5, "="}, {5, "="}, {1, "b"}}},
        {"a/b c/d", kSkipBlanks, {{1, "a/b"}, {1, "c/d"}}}, // a lone slash is text, also after a skipped blank
        {"a b // tail", kSkipBlanks | ZuParser2::kSkipLineComments, {{1, "a"}, {1, "b"}}},
        {"  ,  ", kSkipBlanks, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Some texts appear in several rows, so the mode is needed to tell which row failed.
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Tokenize(c.text, c.mode), c.tokens);
    }
}

TEST(ConfigurableParser, ComplexTokensCarryTheirIdentifierOnlyOneAtATime) {
    // The token text is the same in both modes, but the id stays 0 without kOneComplexPerToken.
    // Code that tells delimiters apart by id must set that mode.
    const struct {
        unsigned mode;
        std::uint32_t id;
    } cases[] = {{ZuParser2::kSkipSimple, 0}, {ZuParser2::kSkipSimple | ZuParser2::kOneComplexPerToken, kEqualEqual}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ZuParser2 parser;
        Configure(parser, c.mode);
        parser.SetData("a == b");
        parser.GetToken();
        const ZuParser2::Token* token = parser.GetToken();
        EXPECT_EQ(token->text, "==");
        EXPECT_EQ(token->id, c.id);
    }
}

TEST(ConfigurableParser, TokensTellWhereTheyLie) {
    ZuParser2 parser;
    Configure(parser, ZuParser2::kSkipSimple);
    const char* text = "  ab == c";
    parser.SetData(text);
    const ZuParser2::Token* token = parser.GetToken();
    // The token points into the caller's own buffer, so that buffer has to live as long as these
    // pointers are used. For "ab" start is offset 2 and end is offset 4, one past its last
    // character.
    EXPECT_EQ(token->data, text);
    EXPECT_EQ(token->start, text + 2);
    EXPECT_EQ(token->end, text + 4);
    EXPECT_FALSE(parser.IsEnd());
    parser.GetToken();
    parser.GetToken();
    // IsEnd is already true once the last token, "c", has been read and before kEnd is returned. A
    // loop that tested IsEnd right after GetToken would lose that token.
    EXPECT_TRUE(parser.IsEnd());
    EXPECT_EQ(parser.GetToken()->type, Kind::kEnd);
}

TEST(ConfigurableParser, PushedBackTokenComesAgainUnchanged) {
    ZuParser2 parser;
    Configure(parser, ZuParser2::kSkipSimple);
    parser.SetData("first second");
    const ZuParser2::Token* first = parser.GetToken();
    parser.PushBack();
    const ZuParser2::Token* again = parser.GetToken();
    // The same Token object comes back, not just an equal one.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->text, "first");
    EXPECT_EQ(parser.GetToken()->text, "second");
}

TEST(ConfigurableParser, SettingsWaitForClearSettings) {
    ZuParser2 parser;
    parser.SetSimpleDelimeters(" ");
    parser.SetMode(ZuParser2::kSkipSimple);
    parser.SetData("a;b c");
    parser.SetSimpleDelimeters(";"); // ignored while the text is set
    EXPECT_EQ(AllTokens(parser), (Tokens{{1, "a;b"}, {1, "c"}}));

    parser.ClearSettings();
    // Clearing the settings drops the text as well, so SetData has to be called again.
    EXPECT_TRUE(parser.IsEnd());
    parser.SetSimpleDelimeters(";");
    parser.SetData("a;b c");
    // The blank no longer delimits, so "b c" stays whole. No mode was set again, yet the ";" is
    // still skipped.
    EXPECT_EQ(AllTokens(parser), (Tokens{{1, "a"}, {1, "b c"}}));
}

TEST(ConfigurableParser, StopSetHasNoLimit) {
    // Every printable character but the letters delimits, far more than any fixed table would hold.
    std::string delimiters;
    // Codes 33 to 126 are 94 characters; without the 52 letters, 42 delimiters remain.
    for (char c = 33; c < 127; ++c)
        if (!std::isalpha(static_cast<unsigned char>(c))) delimiters += c;
    std::list<ZuParser2::ComplexDelim> complex;
    // Adds 26 more delimiters, "AA" to "ZZ". A single letter stays ordinary text, so "ZZef" splits
    // into "ZZ" and "ef".
    for (char c = 'A'; c <= 'Z'; ++c) complex.push_back({com::zustring(std::string(2, c).c_str()), 0});
    ZuParser2 parser;
    parser.SetSimpleDelimeters(delimiters.c_str());
    parser.SetComplexDelimeter(complex);
    parser.SetMode(ZuParser2::kSkipSimple);
    parser.SetData("ab~cd|ZZef");
    EXPECT_EQ(AllTokens(parser), (Tokens{{1, "ab"}, {1, "cd"}, {5, "ZZ"}, {1, "ef"}}));
}

TEST(ConfigurableParser, EmptyComplexDelimiterIsIgnored) {
    ZuParser2 parser;
    // An empty delimiter would match at any position without using up a character.
    parser.SetComplexDelimeter({{"", 1}, {"+", 2}});
    parser.SetData("a+b");
    EXPECT_EQ(AllTokens(parser), (Tokens{{1, "a"}, {5, "+"}, {1, "b"}}));
}

TEST(ConfigurableParser, CopiesReadOnIndependently) {
    ZuParser2 parser;
    Configure(parser, ZuParser2::kSkipSimple);
    parser.SetData("one two three");
    parser.GetToken();
    // Copied after "one" has been read, so the copy must take over the position, and reading from
    // either parser must not move the other.
    ZuParser2 copy(parser);
    EXPECT_EQ(parser.GetToken()->text, "two");
    EXPECT_EQ(copy.GetToken()->text, "two");
    EXPECT_EQ(copy.GetToken()->text, "three");
    EXPECT_EQ(parser.GetToken()->text, "three");
}
