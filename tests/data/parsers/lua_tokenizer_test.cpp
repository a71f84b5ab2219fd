/*
 * Checks LuaTokenizer, which cuts Lua source into tokens. Next moves on by one token and returns
 * its kind, Peek returns the kind without moving, and the accessors then describe that token.
 * Malformed text raises LuaTokenizerError with a reason. The tables compare kinds as plain
 * numbers, so renumbering the enum breaks them.
 */
#include <zurtl/data/parsers/lua_tokenizer.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = rtl::LuaTokenizer::Kind;
using Tokens = std::vector<std::pair<int, std::string>>;

// Every token of `text` up to the end: kind and text.
Tokens Scan(const char* text) {
    rtl::LuaTokenizer scan(text);
    Tokens tokens;
    for (int kind = scan.Next(); kind != rtl::LuaTokenizer::kEnd; kind = scan.Next())
        tokens.emplace_back(kind, std::string(scan.TokenView()));
    return tokens;
}

TEST(LuaTokenizer, SplitsTextIntoTokensOfTheirKinds) {
    // Two dots end a number, so "1..2" is 1, "..", 2. There are no hexadecimal numbers: "0x10"
    // splits into the number 0 and the name x10. Plain long brackets nest, so "[[x [[in]] y]]"
    // ends at the second closing pair.
    const struct {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {"a.b..c", {{5, "a"}, {15, "."}, {5, "b"}, {16, ".."}, {5, "c"}}},
        {"1..2 ...", {{21, "1"}, {16, ".."}, {21, "2"}, {17, "..."}}},
        {"1.5e-3 2E7 0x10", {{21, "1.5e-3"}, {21, "2E7"}, {21, "0"}, {5, "x10"}}},
        {"~ = ~= == < <= > >=",
         {{13, "~"}, {13, "="}, {23, "~="}, {22, "=="}, {24, "<"}, {25, "<="}, {26, ">"}, {27, ">="}}},
        {"# ## (),{}", {{6, "#"}, {7, "##"}, {8, "("}, {9, ")"}, {10, ","}, {11, "{"}, {12, "}"}}},
        {"_x9 \t\r\n-", {{5, "_x9"}, {13, "\r"}, {2, "\n"}, {13, "-"}}},
        {"\"a\\\"b\" 'c\\\nd'", {{18, "\"a\\\"b\""}, {19, "'c\\\nd'"}}},
        {"[[x [[in]] y]]z", {{20, "[[x [[in]] y]]"}, {5, "z"}}},
        {"x--note\ny", {{5, "x"}, {3, "--note"}, {2, "\n"}, {5, "y"}}},
        {"--[[a [[b]]\nc]]d", {{4, "--[[a [[b]]\nc]]"}, {5, "d"}}},
        {"[ ]", {{13, "["}, {13, "]"}}},
        // Long brackets with a level end only at the closing bracket of their level, and do not nest.
        {"[==[a]]b]=]'\"]==]z", {{20, "[==[a]]b]=]'\"]==]"}, {5, "z"}}},
        {"[=[ [=[ ]=] ]=]", {{20, "[=[ [=[ ]=]"}, {13, "]"}, {13, "="}, {13, "]"}}},
        {"--[=[x\n]]]=]y", {{4, "--[=[x\n]]]=]"}, {5, "y"}}},
        {"--[= x\n[=", {{3, "--[= x"}, {2, "\n"}, {13, "["}, {13, "="}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Scan(c.text), c.tokens);
    }
}

TEST(LuaTokenizer, MalformedTextRaisesItsReason) {
    using Reason = rtl::LuaTokenizerError::Reason;
    // A point or an exponent needs a digit after it. In "[[a [[b]]" the only closing pair belongs
    // to the inner bracket, so the outer one stays open.
    const struct {
        const char* text;
        Reason reason;
    } cases[] = {
        {"x = 1.x", Reason::kMalformedNumber},
        {"2e+", Reason::kMalformedNumber},
        {"2e", Reason::kMalformedNumber},
        {"3.", Reason::kMalformedNumber},
        {"'open", Reason::kUnfinishedString},
        {"\"ends in \\", Reason::kUnfinishedString},
        {"[[a [[b]]", Reason::kUnfinishedLongString},
        {"--[[ never", Reason::kUnfinishedLongComment},
        {"[==[ a ]=] ]]", Reason::kUnfinishedLongString},
        {"--[=[ a ]]", Reason::kUnfinishedLongComment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rtl::LuaTokenizer scan(c.text);
        try {
            // The error may come after good tokens: "x = 1.x" first yields "x" and "=".
            while (scan.Next() != rtl::LuaTokenizer::kEnd) {}
            ADD_FAILURE() << "no error";
        } catch (const rtl::LuaTokenizerError& error) { EXPECT_EQ(error.GetReason(), c.reason); }
    }
}

TEST(LuaTokenizer, OutputFormDropsCommentsButKeepsTheirLines) {
    // Blanks before a comment shrink to one, while those before other tokens stay. A comment over
    // three lines leaves two line feeds, so later line numbers still hold.
    const struct {
        const char* text;
        const char* output;
    } cases[] = {
        {"--at start", ""},  {"  -- after blanks", " "}, {"\t--[[one\ntwo\nthree]]", " \n\n"},
        {"--[[x\n]]", "\n"}, {"  name", "  name"},       {" 'quoted'", " 'quoted'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rtl::LuaTokenizer scan(c.text);
        // The output form belongs to the current token, so one must be read first.
        scan.Next();
        EXPECT_EQ(std::string(scan.GetOutputForm().c_str()), c.output);
    }
}

TEST(LuaTokenizer, PeekLeavesThePositionAndNameAndStringReadOneToken) {
    rtl::LuaTokenizer scan("  first 'two' (");
    EXPECT_EQ(scan.Peek(), rtl::LuaTokenizer::kName);
    EXPECT_EQ(std::string(scan.GetLeadingBlanks().c_str()), "  ");
    EXPECT_EQ(scan.Next(), rtl::LuaTokenizer::kName);
    EXPECT_EQ(std::string(scan.GetTokenText().c_str()), "first");
    // The blank before 'two' is still unread; it belongs to the next token.
    EXPECT_EQ(std::string(scan.GetPosition()), " 'two' (");

    // Reads the next token itself and returns it without its quotes.
    EXPECT_EQ(std::string(scan.GetStringContent().c_str()), "two");
    // The "(" is used up even though the result is empty, which is why the next call finds the
    // end. A caller cannot try the same token again as something else.
    EXPECT_TRUE(scan.GetName().empty()); // '(' is no name
    EXPECT_EQ(scan.Next(), rtl::LuaTokenizer::kEnd);
    EXPECT_EQ(scan.Next(), rtl::LuaTokenizer::kEnd); // the end stays put
}

} // namespace
