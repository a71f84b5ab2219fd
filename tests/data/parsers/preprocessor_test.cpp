#include <zurtl/data/parsers/preprocessor.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using rtl::Preprocessor;

const Preprocessor::MacroValues kPredefined = {{"DESIGN_TIME", "1"}};

std::string Preprocess(const std::string& text, const Preprocessor::MacroValues* predefined = &kPredefined) {
    Preprocessor preprocessor(nullptr, predefined);
    return preprocessor.PreprocessString(text.c_str()).c_str();
}

// The error output of a run that must fail with a preprocessor error.
std::string ErrorOf(const std::string& text) {
    zurtl_test::CapturedOutputs outputs;
    Preprocessor preprocessor(nullptr, &kPredefined);
    EXPECT_THROW(preprocessor.PreprocessString(text.c_str()), rtl::PreprocessorError) << text;
    return outputs.TakeErrors();
}

std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Preprocessor, ExpandsMacrosLineForLine) {
    const struct {
        const char* source;
        const char* output;
    } cases[] = {
        {"#define N 3\nx = N", "\nx = 3\n"},
        {"#define SQ(a) ((a)*(a))\nv = SQ(y+1)\n", "\nv = ((y+1)*(y+1))\n"},
        {"#define STR(a) #a\ns = STR(hello)\n", "\ns = \"hello\"\n"},
        {"#define CAT(a,b) a ## b\nCAT(x, 1)\n", "\nx1\n"},
        {"#define ALL(#t) {t}\nt = ALL(1, 2, 3)\n", "\nt = {1, 2, 3}\n"},
        {"#define F() 7\nF()\n", "\n7\n"},
        {"#define ONE(a) [a]\nONE((1, {2, 3}))\n", "\n[(1, {2, 3})]\n"},
        // Rescanned until nothing expands; arguments expand only in the next pass.
        {"#define A B + 1\n#define B 2\n#define ID(x) x\nID(A)\n", "\n\n\n2 + 1\n"},
        // An argument list over two lines: its line end becomes a blank and follows the expansion.
        {"#define ADD(a, b) (a+b)\nv = ADD(1,\n2)\nw = __LINE__\n", "\nv = (1+ 2)\n\nw = 4\n"},
        {"x = DESIGN_TIME\n#ifdef DESIGN_TIME\ny\n#endif\n", "x = 1\n\ny\n\n"},
        // Strings and comments are left alone; comments leave only their line ends.
        {"#define X 9\ns = 'X' -- X\n--[[ X\nX ]] t = X\n", "\ns = 'X' \n\n t = 9\n"},
        {"#define X 9\n[[X\nX]]\n", "\n[[X\nX]]\n"},
        // A long string passed to a macro keeps its line ends; only those between the tokens become blanks.
        {"#define P(x, y) x y\ns = P([[a\nb]],\n 1)\nn = __LINE__\n", "\ns = [[a\nb]]  1\n\nn = 5\n"},
        {"a\n__LINE__\n__LINE__ __FILE__\n", "a\n2\n3 \"[string]\"\n"},
        // Lines: leading blanks go, continuations join, CR LF ends a line, unknown directives leave empty lines.
        {"  indented\r\nx = 1 + \\\n 2\n#!shebang\n# 12\nlast", "indented\nx = 1 +  2\n\n\n\nlast\n"},
        {"a\\b\n", "a\\b\n"},
        {"#undef NOTHING\n", "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        zurtl_test::CapturedOutputs outputs; // the #undef case warns
        EXPECT_EQ(Preprocess(c.source), c.output);
    }
}

TEST(Preprocessor, SkipsConditionalSections) {
    const std::string source = "#define ON\n"
                               "#ifdef OFF\n"
                               "skipped\n"
                               "#define OFF_INSIDE\n"
                               "#error \"not reached\"\n"
                               "#else\n"
                               "kept\n"
                               "#endif\n"
                               "#ifndef ON\n"
                               "  #ifdef ON\n"
                               "  nested\n"
                               "  #endif\n"
                               "#else\n"
                               "also\n"
                               "#endif\n"
                               "#ifdef OFF_INSIDE\nno\n#endif\n";
    const std::string output = Preprocess(source);
    EXPECT_EQ(output, "\n\n\n\n\n\nkept\n\n\n\n\n\n\nalso\n\n\n\n\n");
    EXPECT_EQ(Lines(output), Lines(source));
}

TEST(Preprocessor, ErrorsNameTheFileAndLine) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"#define SQ(a) a\n\nx = SQ", "Error!!! File <[string]> line 3: Expected '('.\n"},
        {"#define DESIGN_TIME 0", "line 1: System macro 'DESIGN_TIME' can not be redefined."},
        {"#undef DESIGN_TIME", "System macro 'DESIGN_TIME' can not be undefined."},
        {"#ifdef A\n#else\n#else\n#endif", "line 3: #else after #else."},
        {"#endif", "#endif without corresponding #if<...>."},
        {"#else", "#else without corresponding #if<...>."},
        {"#ifdef A\n", "Unexpected end of file, expected #endif."},
        {"#define A A\nA", "line 2: Maximum macro-inside-macro level."},
        {"#define F(a, b) a\nF(1)", "Macro <F> used with wrong number of arguments."},
        {"#define F(a) a\nF(1", "Unexpected end of line."},
        {"#define G(#a) a\nG(1", "Unexpected end of file."},
        {"#define F(a) a\nF({)", "Unexpected ')'."},
        {"#define F(a) a\nF(})", "Unexpected '}'."},
        {"#define", "Expected identifier."},
        {"#define F(a b) a", "Expected ',' or ')'."},
        {"#define F(1) a", "Expected identifier."},
        {"#define G(#a b) a", "Expected ')'."},
        {"#define F-1", "Expected '(' or ' '."},
        {"#define X a --[[ c ]] b", "Unexpected multiline comment."},
        {"#define S(a) # 1\nS(2)", "line 2: Expected identifier."},
        {"\n#error \"stop here\"", "Error!!! File <[string]> line 2: stop here\n"},
        // Malformed text, at the line where its token begins.
        {"a\n--[[\n\n", "line 2: Unfinished long comment."},
        {"x = [[\n\n]] .. 'open\n", "line 3: Unfinished string."},
        {"#define N 1\nx = 1.e", "line 2: Malformed number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        zurtl_test::CapturedOutputs outputs;
        Preprocessor preprocessor(nullptr, &kPredefined);
        try {
            preprocessor.PreprocessString(c.source);
            ADD_FAILURE() << "no error";
        } catch (const ZuException&) {}
        EXPECT_NE(outputs.TakeErrors().find(c.message), std::string::npos);
    }
}

TEST(Preprocessor, WarnsAndGoesOn) {
    zurtl_test::CapturedOutputs outputs;
    Preprocessor preprocessor(nullptr, &kPredefined);
    EXPECT_EQ(
        std::string(preprocessor.PreprocessString("#define A 1\n#define A 2\nA\n#warning 'careful'\n#undef B").c_str()),
        "\n\n2\n\n\n");
    EXPECT_EQ(outputs.TakeWarnings(), "Warning!!! File <[string]> line 2: Macro 'A' redefinition.\n"
                                      "Warning!!! File <[string]> line 4: careful\n"
                                      "Warning!!! File <[string]> line 5: Macro 'B' not defined, #undef ignored.\n");
    // Macros do not survive into the next run.
    EXPECT_EQ(std::string(preprocessor.PreprocessString("A").c_str()), "A\n");
}

TEST(Preprocessor, HostileNestingEndsInAnError) {
    // Each pass doubles the text until the depth limit stops it.
    EXPECT_NE(ErrorOf("#define X X X\nX").find("Maximum macro-inside-macro level."), std::string::npos);
    // Eight macros that each repeat the one before eight times would give over 100 MB within the depth limit.
    std::string multiplying = "#define B0 " + std::string(64, 'x') + "\n";
    for (int i = 1; i < 8; ++i) {
        multiplying += "#define B" + std::to_string(i);
        for (int copy = 0; copy < 8; ++copy) multiplying += " B" + std::to_string(i - 1);
        multiplying += "\n";
    }
    EXPECT_NE(ErrorOf(multiplying + "B7").find("Expanded text too long."), std::string::npos);
    // A deep stack of conditions costs no walk per directive.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "#ifdef NO\n";
    EXPECT_NE(ErrorOf(deep).find("expected #endif"), std::string::npos);
    EXPECT_EQ(Preprocess(""), "");
    EXPECT_EQ(Preprocess("text", nullptr), "text\n");
}

// Long strings and long comments of every level reach Lua byte for byte, with no line rule applied inside them, and
// the lines after them keep their numbers.
TEST(Preprocessor, LeavesLongBracketsOfEveryLevelAsTheyAre) {
    for (int level = 0; level <= 3; ++level) {
        const std::string equals(static_cast<std::size_t>(level), '=');
        const std::string open = "[" + equals + "[", close = "]" + equals + "]";
        // Everything that would mean something outside: quotes, dashes, directives, macro names, blanks, a
        // continuation, the closing bracket of another level, and both kinds of line end.
        std::string inside = "\n  \"it's -- not a comment\n#define X 2\n\t X \\\n# 1\r\n]" + equals + "=]";
        if (level > 0) inside += " [[ ]] --[[";
        inside += "\n  ";
        const std::string afterwards = "\nline = __LINE__\n";
        const int innerLines = 6;
        const std::string text = open + inside + close;
        SCOPED_TRACE(text);
        EXPECT_EQ(Preprocess("#define X 9\ns = " + text + " .. X" + afterwards),
                  "\ns = " + text + " .. 9\nline = " + std::to_string(innerLines + 3) + "\n");
        EXPECT_EQ(Preprocess("#define X 9\nx = 1 --" + text + " y = X" + afterwards),
                  "\nx = 1 " + std::string(innerLines, '\n') + " y = 9\nline = " + std::to_string(innerLines + 3) +
                      "\n");
        // In a skipped section a long string still hides what looks like a directive.
        EXPECT_EQ(Preprocess("#ifdef NOTHING\ns = " + text + "\n#endif\nafter"),
                  std::string(innerLines + 3, '\n') + "after\n");
    }
}

class PreprocessorFiles : public zurtl_test::ScratchDiskTest {
protected:
    void Write(const std::string& name, const std::string& text) {
        zurtl_test::WriteWholeFile(folder_.path() / name, text);
    }
};

TEST_F(PreprocessorFiles, IncludedFilesGiveMacrosAndAreListed) {
    Write("defs.lua", "-- shared\n#define TWICE(x) (2*(x))\n#include 'more.lua'\n--[[ long\n]]\n");
    Write("more.lua",
          "#ifdef DESIGN_TIME\n#define MODE \"design\"\n#else\n-- comments only, in skipped parts too\n#endif\n");
    Write("main.lua", "#include \"defs.lua\"\nx = TWICE(3)\nm = MODE\nf = __FILE__\n");
    Preprocessor preprocessor(&disk_, &kPredefined);
    EXPECT_EQ(std::string(preprocessor.PreprocessFile("main.lua").c_str()),
              "\nx = (2*(3))\nm = \"design\"\nf = \"main.lua\"\n");
    EXPECT_EQ(preprocessor.GetIncludedFiles(), (std::set<com::zustring>{"defs.lua", "more.lua"}));
}

TEST_F(PreprocessorFiles, IncludeErrorsNameTheIncludingPlace) {
    Write("code.lua", "#define A 1\n\nx = 1\n");
    Write("main.lua", "\n#include 'code.lua'\n");
    Write("self.lua", "#include 'self.lua'\n");
    Write("bad.lua", "\n#include 'missing.lua'\n");
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"main.lua", "Error!!! File <code.lua> line 3: Plain text in includes.\n"},
        {"self.lua", "Error!!! File <self.lua> line 1: Maximum include level.\n"},
        {"bad.lua", "Can't load <missing.lua>.\nError!!! File <bad.lua> line 2: Included file not loaded.\n"},
        {"absent.lua", "Can't load <absent.lua>.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zurtl_test::CapturedOutputs outputs;
        Preprocessor preprocessor(&disk_, &kPredefined);
        EXPECT_THROW(preprocessor.PreprocessFile(c.name), rtl::PreprocessorError);
        EXPECT_EQ(outputs.TakeErrors(), c.message);
    }
}

TEST_F(PreprocessorFiles, IncludesNestTenDeep) {
    for (int i = 1; i <= 11; ++i)
        Write("level" + std::to_string(i) + ".lua", "#include 'level" + std::to_string(i + 1) + ".lua'\n");
    Write("level11.lua", "#define DEEP 11\n");
    Write("ten.lua", "#include 'level2.lua'\nDEEP\n");    // level2 .. level11: ten deep
    Write("eleven.lua", "#include 'level1.lua'\nDEEP\n"); // one more
    Preprocessor preprocessor(&disk_, &kPredefined);
    EXPECT_EQ(std::string(preprocessor.PreprocessFile("ten.lua").c_str()), "\n11\n");
    zurtl_test::CapturedOutputs outputs;
    EXPECT_THROW(preprocessor.PreprocessFile("eleven.lua"), rtl::PreprocessorError);
    EXPECT_EQ(outputs.TakeErrors(), "Error!!! File <level10.lua> line 1: Maximum include level.\n");
}

} // namespace
