/*
 * Checks the text form of chunks by saving trees, loading the text back and comparing the two.
 * Most tests go through SaveText and LoadText, with Describe turning a tree into one string that
 * shows names, types, values and marks. Captured warnings tell of characters lost in saving and of
 * syntax errors, while captured errors tell why a load or save failed. The later tests feed in
 * cut, damaged and overly nested text, let writes fail, and load files through a file manager.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/files/file_exceptions.h>

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

using zurtl_test::Describe;
using zurtl_test::LoadText;
using zurtl_test::SaveBody;
using zurtl_test::SaveText;

namespace {

// The order of the members matters: outputs_ captures before chunk_ is built and until after it is
// destroyed, and top_ is initialized from chunk_. Tests load into chunk_ and go on using top_, so
// loading must keep the same top node object.
class ChunkText : public testing::Test {
protected:
    zurtl_test::CapturedOutputs outputs_;
    ZuChunk chunk_;
    ZuChunkNode* top_ = chunk_.GetTopNode();
};

// Gives the two format tests one tree to write. The items n and m share value and step but only n
// has a range, and child has a browse name in its comment while its item s has only a comment
// text.
void BuildFormatTree(ZuChunk& chunk) {
    ZuChunkNode* top = chunk.GetTopNode();
    top->Add("f", 0.1f, false);
    top->Add("n", 5, false)->SetInt32Range(0, 10)->SetInt32Step(2);
    top->Add("m", 5, false)->SetInt32Step(2);
    top->Add("c", 1, false)->m_access = ZuChunkBrowsAccess::kConst;
    ZuChunkNode* child = top->Add("child", false);
    child->SetBrowsType("Type");
    child->m_access = ZuChunkBrowsAccess::kHidden;
    child->SetComment({"Nice", "text"});
    child->Add("s", com::zustring("say \"hi\""), false)->SetComment({"", "note"});
}

} // namespace

// With a range the step comes third, as in "(0, 10, 2)", while a step alone follows the value
// without a blank, as in "5(2)". A browse name is put in parentheses inside the comment, and
// quotes in strings are escaped with a backslash.
TEST_F(ChunkText, WritesTheFullForm) {
    BuildFormatTree(chunk_);
    EXPECT_EQ(SaveBody(chunk_), "\nTop\n{"
                                "\n  float f = 0.1;"
                                "\n  int32 n = 5 (0, 10, 2);"
                                "\n  int32 m = 5(2);"
                                "\n  int32 c = 1 <const>;"
                                "\n  child (Type) <hidden> [(Nice) text]\n  {"
                                "\n    string s = \"say \\\"hi\\\"\" [note];"
                                "\n  }"
                                "\n}");
}

// Ranges, steps, accesses and comments are left out and blanks are cut to what the syntax needs,
// but the browse type of child stays.
TEST_F(ChunkText, WritesTheCompactForm) {
    BuildFormatTree(chunk_);
    EXPECT_EQ(SaveBody(chunk_, false), "\nTop{\nfloat f=0.1;\nint32 n=5;\nint32 m=5;\nint32 c=1;"
                                       "\nchild (Type){\nstring s=\"say \\\"hi\\\"\";}}");
}

TEST_F(ChunkText, WritesAHeaderNamingTheFile) {
    zurtl_test::TempUserFolder folder;
    // Declared after folder, so it is destroyed first.
    zurtl_test::CurrentFolder current(folder.path());
    ZuPlaneFileManager disk;
    ZuFile* file = disk.FileOpen("level.chk", ZuFileManager::kWrite | ZuFile::kTextMode, nullptr);
    ASSERT_EQ(chunk_.SaveTo(file, true), 0);
    // The file is released before its contents are read back from the disk.
    ZuReferenced::Release(file);
    // "#!Chunk" has 7 characters, so with these 72 the first line is as wide as the closing one of
    // 79. Text mode writes line ends as "\r\n".
    const std::string hashes(72, '#');
    EXPECT_EQ(zurtl_test::ReadWholeFile(folder.path() / "level.chk"),
              "#!Chunk" + hashes +
                  "\r\n# \r\n# Chunk-script file:\r\n#   level.chk\r\n# \r\n# WARNING!!!\r\n"
                  "# ~~~~~~~~~~ For internal use only. Don't edit directly.\r\n" +
                  std::string(79, '#') + "\r\n\r\nTop\r\n{\r\n}");
    // The header must read back as comments, or the file could not be loaded again.
    ZuChunk loaded;
    EXPECT_EQ(loaded.LoadFrom(&disk, ZuFileName("level.chk")), 0);
}

// Describe shows floats by their bits, so 1048576000 stands for 0.25 and 1069547520 for 1.5, and a
// rounding error in the last digit would be seen.
TEST_F(ChunkText, SavedTreesLoadAsTheyWere) {
    zurtl_test::BuildSampleTree(chunk_);
    const std::string full = SaveText(chunk_);
    ZuChunk loaded;
    ASSERT_EQ(LoadText(loaded, full), 0) << outputs_.Warnings() << outputs_.Errors();
    EXPECT_EQ(Describe(loaded.GetTopNode()), Describe(top_));
    // The compact form keeps names, browse types and values only.
    ASSERT_EQ(LoadText(loaded, SaveText(chunk_, false)), 0);
    // The chunk is loaded a second time, which must replace its old items rather than add to them.
    // The top node is still expected to show a comment, while those of the nodes and items below
    // it are empty.
    EXPECT_EQ(Describe(loaded.GetTopNode()),
              "Level(LevelType)<2>[Start|the first level]{0 b=200()<3>[|];1 n=-7()<3>[|];2 w=-5000000000()<3>[|];"
              "3 f=f1048576000()<3>[|];4 s='say \"hi\" \\ and\nnew line'(Text)<3>[|];"
              "units(Truck Car)<3>[|]%{unit(Truck)<3>[|]{4 name with blanks=''()<3>[|];}unit()<3>[|]{3 "
              "speed=f1069547520()<3>[|];}}float()<3>[|]{1 x=1()<3>[|];}}");
    EXPECT_EQ(outputs_.Warnings(), "");
}

// Without quotes these names would be taken for marks, comments, type words or punctuation.
// "Float" is among them because type words are read in either case.
TEST_F(ChunkText, QuotesNamesThatWouldReadBackAsSomethingElse) {
    const char* const names[] = {"a b",   "x=y",       "",        "@x",    "%x",    "}x",          "\"q",
                                 "//c",   "/single",   "a;b",     "Float", "int32", "back\\slash", "tab\there",
                                 "#hash", "\x01start", "end\x01", "(",     "<{["};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        for (const bool full : {true, false}) {
            ZuChunk chunk;
            // The name is tried for the top node, a child node, an item, and an item inside a
            // further node that also has it as its string value, since a name can be misread
            // differently in each place.
            chunk.GetTopNode()->SetName(name, false);
            ZuChunkNode* node = chunk.GetTopNode()->Add(name, false);
            node->Add(name, 1, false);
            node->Add("n", false)->Add(name, com::zustring(name), false);
            ZuChunk loaded;
            ASSERT_EQ(LoadText(loaded, SaveText(chunk, full)), 0) << outputs_.Warnings();
            EXPECT_EQ(Describe(loaded.GetTopNode()), Describe(chunk.GetTopNode()));
        }
    }
    // Quoting loses nothing, so none of the saves or loads may have warned.
    EXPECT_EQ(outputs_.Warnings(), "");
}

// A ']' would end the comment and a ')' the browse type, so the save drops them and warns: "see
// [1] and [2]" comes back as "see [1 and [2". The value beside them must stay intact.
TEST_F(ChunkText, LeavesOutWhatCommentsAndBrowseTypesCannotHold) {
    ZuChunkItem* item = top_->Add("x", 1, false);
    item->SetComment({"", "see [1] and [2]"});
    item->SetBrowsType("f(x)");
    ZuChunkNode* node = top_->Add("n", false);
    node->SetBrowsType("# not a comment");
    ZuChunk loaded;
    ASSERT_EQ(LoadText(loaded, SaveText(chunk_)), 0);
    EXPECT_EQ(loaded.GetItem("x")->GetComment().comment, "see [1 and [2");
    EXPECT_EQ(loaded.GetItem("x")->GetBrowsType(), "f(x");
    EXPECT_EQ(loaded.GetNode("n")->GetBrowsType(), "not a comment");
    EXPECT_EQ(loaded.GetItem("x")->GetValue().GetInt32(), 1);
    // Warnings name an item by its path, "/x", and a node below the top by its bare name, "n".
    EXPECT_NE(outputs_.Warnings().find("Comment of /x saved without"), std::string::npos);
    EXPECT_NE(outputs_.Warnings().find("Browse type of /x saved"), std::string::npos);
    EXPECT_NE(outputs_.Warnings().find("Browse type of n saved"), std::string::npos);
}

// Zero bytes end every text of a file, and the text reader drops carriage returns: such texts lose those bytes,
// and the save says which.
TEST_F(ChunkText, WarnsForZeroBytesAndCarriageReturnsItCannotHold) {
    // The length is given because a constructor taking only the pointer would stop at the zero
    // byte and keep just "a".
    const std::string zero("a\0b", 3);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {{"Name", zero},        {"Name", "a\rb"},        {"Value", zero},   {"Value", "a\r\nb"},
                 {"Browse type", zero}, {"Browse type", "a\rb"}, {"Comment", zero}, {"Comment", "a\rb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.text.size()));
        ZuChunk chunk;
        // Built from a pointer range, so that the zero byte gets into the string.
        const com::zustring text(c.text.data(), c.text.data() + c.text.size());
        const bool name = std::string(c.what) == "Name";
        // Only the field under test gets the bad characters; the others hold harmless text, so the
        // warning can come from that field alone.
        ZuChunkItem* item = chunk.GetTopNode()->Add(name ? text : com::zustring("i"), com::zustring("v"), false);
        if (std::string(c.what) == "Value") item->Set(text, false);
        if (std::string(c.what) == "Browse type") item->SetBrowsType(text);
        if (std::string(c.what) == "Comment") item->SetComment({"", text});
        // A new capture for each case, so that a warning from an earlier case cannot satisfy the
        // checks below.
        zurtl_test::CapturedOutputs outputs;
        const std::string saved = SaveText(chunk);
        ZuChunk loaded;
        ASSERT_EQ(LoadText(loaded, saved), 0);
        const ZuChunkItem* back = loaded.GetTopNode()->GetFirstItem();
        std::string expected = c.text;
        // Only zero bytes and carriage returns go: "a\r\nb" is expected back as "a\nb", with its
        // line feed.
        std::erase(expected, '\0');
        std::erase(expected, '\r');
        const com::zustring held = name                                   ? back->GetName()
                                   : std::string(c.what) == "Value"       ? back->GetValue().GetString()
                                   : std::string(c.what) == "Browse type" ? back->GetBrowsType()
                                                                          : back->GetComment().comment;
        // Compared over the full length, since a comparison of C strings would end at a zero byte
        // that had slipped through.
        EXPECT_EQ(std::string(held.data(), held.length()), expected);
        EXPECT_NE(outputs.Warnings().find(std::string(c.what) + " of "), std::string::npos);
        EXPECT_NE(outputs.Warnings().find("saved without characters the file cannot hold"), std::string::npos);
    }
}

// A comment text that would read back as a browse name gets an empty one before it; what the form cannot say, a
// browse name holding ')' or a comment text beginning with blanks after a browse name, is reported.
TEST_F(ChunkText, WritesCommentsThatReadBackTheSame) {
    // Each case gives the comment set, the comment expected after loading, and whether the save
    // must warn. A '(' without its ')' makes no browse name, so "  (x" keeps its blanks without a
    // warning, while "  x" loses them and warns.
    const struct {
        ZuBrowsComment comment, loaded;
        bool warned;
    } cases[] = {
        {{"", "(see below) x"}, {"", "(see below) x"}, false},
        {{"", "  (see below) x"}, {"", "(see below) x"}, true},
        {{"", "  x"}, {"", "x"}, true},
        {{"", "  (x"}, {"", "  (x"}, false},
        {{"a)b", "text"}, {"ab", "text"}, true},
        {{"name", "  x"}, {"name", "x"}, true},
        {{" a ", "(b) c"}, {" a ", "(b) c"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.comment.browsName.c_str()) + "|" + c.comment.comment.c_str());
        ZuChunk chunk;
        chunk.GetTopNode()->Add("x", 1, false)->SetComment(c.comment);
        zurtl_test::CapturedOutputs outputs;
        ZuChunk loaded;
        ASSERT_EQ(LoadText(loaded, SaveText(chunk)), 0);
        EXPECT_EQ(loaded.GetItem("x")->GetComment().browsName, c.loaded.browsName);
        EXPECT_EQ(loaded.GetItem("x")->GetComment().comment, c.loaded.comment);
        // Checked both ways: a lossy save has to warn and a lossless one must not.
        EXPECT_EQ(outputs.Warnings().find("Comment of /x") != std::string::npos, c.warned);
    }
}

// The shortest text is the one with the fewest digits that still gives the same float. For the
// smallest denormal, about 1.4e-45, "1e-45" is enough, because no other float is nearer to it.
TEST_F(ChunkText, FloatsReadBackExactlyInTheShortestText) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {3.14159274f, "3.1415927"},
        {1.2345678f, "1.2345678"},
        {1e20f, "1e+20"},
        {0.1f, "0.1"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ZuChunk chunk;
        chunk.GetTopNode()->Add("f", c.value, false);
        EXPECT_NE(SaveBody(chunk).find(std::string("float f = ") + c.text + ";"), std::string::npos);
        ZuChunk loaded;
        ASSERT_EQ(LoadText(loaded, SaveText(chunk)), 0);
        // The bits are compared because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.GetItem("f")->GetFloat()), std::bit_cast<std::uint32_t>(c.value));
        // Readers that take the text with the C library's strtod and narrow it read the same.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(std::strtod(c.text, nullptr))),
                  std::bit_cast<std::uint32_t>(c.value));
    }
    // Written elsewhere with three exponent digits.
    ZuChunk loaded;
    // The leading zero in the exponent "+020" must not change the value.
    ASSERT_EQ(LoadText(loaded, "Top{\nfloat big=1e+020;}"), 0);
    EXPECT_EQ(loaded.GetItem("big")->GetFloat(), 1e20f);
}

// Minus zero compares equal to zero, the step of an item that has none, so a writer that only asks
// whether the step differs from 0 would leave it out. Item f has the step alone and g has it after
// a range, as the two are written differently.
TEST_F(ChunkText, KeepsAFloatStepOfMinusZero) {
    top_->Add("f", 1.0f, false)->SetFloatStep(-0.0f);
    top_->Add("g", 1.0f, false)->SetFloatRange(0.0f, 2.0f)->SetFloatStep(-0.0f);
    ZuChunk loaded;
    ASSERT_EQ(LoadText(loaded, SaveText(chunk_)), 0);
    for (const char* name : {"f", "g"}) {
        // Starts at a positive value, so the sign check fails if the getter leaves the variable
        // alone.
        float step = 1;
        loaded.GetItem(name)->GetFloatStep(step);
        // signbit is needed, since no comparison with zero can tell -0 from 0.
        EXPECT_TRUE(std::signbit(step)) << name;
    }
}

// With a decimal comma, 2.5 could be written as "2,5", and in "(0.5, 9.5)" the comma already
// separates the numbers. Both the save and the load therefore run under that locale.
TEST_F(ChunkText, ReadsAndWritesTheSameUnderADecimalComma) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale";
    top_->Add("f", 2.5f, false)->SetFloatRange(0.5f, 9.5f);
    const std::string text = SaveText(chunk_);
    ZuChunk loaded;
    const rtl::Status status = LoadText(loaded, text);
    // The locale belongs to the whole process, so it is set back before the first check that could
    // leave the test early.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(status, 0);
    EXPECT_NE(text.find("float f = 2.5 (0.5, 9.5);"), std::string::npos);
    EXPECT_EQ(Describe(loaded.GetTopNode()), Describe(top_));
}

// The text mixes both comment signs, tabs, a string with a line break and type words in capitals.
// An '@' before an item name marks the item and keeps it, while an '@' before a node name below
// the top drops the node with all it holds.
TEST_F(ChunkText, ReadsCommentsBlanksAndMarks) {
    const char* text = "# a header\n"
                       "@Top // the top\n"
                       "{ # items\n"
                       "  int32  n=\t5 ;\n"
                       "  float @t = 1.5;  // time-marked items stay\n"
                       "  string /s = \"a\r\nb\";\n"
                       "  %list{ child{ } }\n"
                       "  @dropped (T) <const> [ignored] { int32 x = 1 (0, 5); inner { string s = \"\"; } }\n"
                       "  INT64 big = 123456789012 (5); byte b = 300;\n"
                       "} text after the end is never read {";
    ASSERT_EQ(LoadText(chunk_, text), 0) << outputs_.Warnings() << outputs_.Errors();
    // Items are described before nodes, so list comes last although it stands before big in the
    // text. The byte 300 wraps to 300 - 256 = 44, "a\r\nb" loses its carriage return, and the S
    // after big shows its step.
    EXPECT_EQ(Describe(top_), "Top()<2>[|]{1 n=5()<3>[|];3 t=f1069547520()<3>[|]@;4 /s='a\nb'()<3>[|];"
                              "2 big=123456789012S()<3>[|];0 b=44()<3>[|];list()<3>[|]%{child()<3>[|]{}}}");
}

// What one number in parentheses means depends on the type: for a string, (12) is the range 0 to
// 12, and for a float, (0.5) is the step. Blanks before the browse name and before the comment
// text are skipped, while a trailing blank stays, as in "words ".
TEST_F(ChunkText, ReadsRangesStepsAccessesAndComments) {
    const char* text = "Top (Kind) <likeParent> [  (Shown) words ] {\n"
                       "int32 a = 1 ( 2 , 9 ) <HIDDEN> [(no close];\n"
                       "string s = \"x\" (12) <public> [  plain];\n"
                       "float f = 1 (0.5) [];\n"
                       "}";
    ASSERT_EQ(LoadText(chunk_, text), 0) << outputs_.Warnings();
    // The top node has no parent to follow, and likeParent is read as public there.
    EXPECT_EQ(top_->m_access, ZuChunkBrowsAccess::kPublic);
    EXPECT_EQ(top_->GetBrowsType(), "Kind");
    EXPECT_EQ(top_->GetComment().browsName, "Shown");
    EXPECT_EQ(top_->GetComment().comment, "words ");
    // The step starts at 1 to show that the getter really reports 0 for an item whose parentheses
    // hold only a range.
    std::int32_t min = 0, max = 0, step = 1;
    ZuChunkItem* a = chunk_.GetItem("a");
    a->GetInt32Range(min, max);
    a->GetInt32Step(step);
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 9);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(a->m_access, ZuChunkBrowsAccess::kHidden);
    // Without a closing ')' there is no browse name, so the whole text, with its '(', is the
    // comment.
    EXPECT_EQ(a->GetComment().comment, "(no close");
    chunk_.GetItem("s")->GetStringRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 12);
    EXPECT_EQ(chunk_.GetItem("s")->GetComment().comment, "plain");
    float realStep = 0;
    chunk_.GetItem("f")->GetFloatStep(realStep);
    EXPECT_EQ(realStep, 0.5f);
}

TEST_F(ChunkText, SyntaxErrorsNameTheLineAndEmptyTheTree) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"Top\n{\n  int32 n 5;\n}", 3},
        {"Top{\n@int32 n=5;}", 2},
        {"Top{\n%float n=5;}", 2},
        {"Top{ string s = plain; }", 1},
        {"Top{ int32 n = 5 <private>; }", 1},
        {"Top{ int32 n = 5 (1 2); }", 1},
        {"Top{ string s = \"\" (1, 2, 3); }", 1},
        {"Top{ child [\nnote\n] x }", 1},
        {"Top{ int32 n = 5 }", 1},
        {"Top int32", 1},
        {"Top{\n\n\n\n\n\n\n\n\n\n\nfloat f=1 ;; }", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, because the errors are compared as a whole below.
        outputs_.Clear();
        // Gives the tree something to lose: without it, the check for an empty tree would also
        // pass if a failed load left the old contents alone.
        chunk_.GetTopNode()->Add("old", 1, false);
        EXPECT_EQ(LoadText(chunk_, c.text), rtl::kFail);
        EXPECT_NE(outputs_.Warnings().find("\n(" + std::to_string(c.line) + ") : Syntax error.\n"), std::string::npos)
            << outputs_.Warnings();
        EXPECT_EQ(outputs_.Errors(), "Failed to load chunk from file <> due to following error: < Bad file format>.\n");
        EXPECT_EQ(top_->GetItemCount() + top_->GetNodeCount(), 0);
    }
}

// Cuts the text at each length from the start of the top node's name up to one byte short of the
// end. Even without its last byte the file must fail and leave an empty tree, not a partly filled
// one.
TEST_F(ChunkText, AnyTruncationFails) {
    zurtl_test::BuildSampleTree(chunk_);
    const std::string full = SaveText(chunk_);
    // Skips the header, so that the cuts fall in the tree itself.
    const std::size_t start = full.find("\nLevel");
    for (std::size_t length = start + 1; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        ZuChunk loaded;
        ASSERT_EQ(LoadText(loaded, full.substr(0, length)), rtl::kFail);
        ASSERT_EQ(loaded.GetTopNode()->GetNodeCount() + loaded.GetTopNode()->GetItemCount(), 0);
    }
    ZuChunk empty;
    EXPECT_EQ(LoadText(empty, ""), rtl::kFail);
    EXPECT_NE(outputs_.Errors().find("< endOfFile>."), std::string::npos);
}

TEST_F(ChunkText, NestingBeyondTheLimitIsASyntaxError) {
    // Builds text with depth nodes below Top, for example "Top{n{}}" for a depth of 1. The extra
    // '}' closes Top.
    const auto nested = [](int depth) {
        std::string text = "Top{";
        for (int i = 0; i < depth; ++i) text += "n{";
        return text + std::string(depth + 1, '}');
    };
    EXPECT_EQ(LoadText(chunk_, nested(ZuChunk::kMaxDepth)), 0);
    EXPECT_EQ(LoadText(chunk_, nested(ZuChunk::kMaxDepth + 1)), rtl::kFail);
    // So deep that a reader recursing to the end could run out of stack; the limit has to stop it
    // long before.
    EXPECT_EQ(LoadText(chunk_, nested(200'000)), rtl::kFail);

    // A tree built deeper than a file may hold is not saved.
    ZuChunkNode* node = top_;
    // The loop includes kMaxDepth itself, so it adds one node more than the limit allows.
    for (int i = 0; i <= ZuChunk::kMaxDepth; ++i) node = node->Add("n", false);
    ZuStringFile file;
    outputs_.Clear();
    EXPECT_EQ(chunk_.SaveTo(&file, true), rtl::kFail);
    EXPECT_NE(outputs_.Errors().find("Failed to save chunk to file <> due to following error: < Nesting"),
              std::string::npos);
}

// The full form writes the time mark of a node, and loading then drops the node with all below it.
// The compact form writes no mark, so the same node comes back with its contents.
TEST_F(ChunkText, TimeMarkedNodesAreDroppedOnLoading) {
    top_->Add("kept", false)->Add("x", 1, false);
    ZuChunkNode* timed = top_->Add("timed", false);
    timed->m_browsTime = true;
    timed->Add("inner", false)->Add("y", 2, false);
    // The save must quote this name, or the '@' would be read as a mark and the node dropped.
    top_->Add("@named", false); // a name, not a mark
    ZuChunk loaded;
    ASSERT_EQ(LoadText(loaded, SaveText(chunk_, true)), 0);
    // Asking for a node that is not there gives a placeholder, not a null pointer, so the test
    // asks for that.
    EXPECT_TRUE(loaded.GetNode("timed")->IsPlaceholder());
    EXPECT_FALSE(loaded.GetNode("kept")->IsPlaceholder());
    EXPECT_FALSE(loaded.GetNode("@named")->IsPlaceholder());
    ASSERT_EQ(LoadText(loaded, SaveText(chunk_, false)), 0);
    EXPECT_EQ(loaded.GetItem("timed/inner/y")->GetInt32(), 2);
}

// Overwrites one byte of a good file in each round. Some changes are harmless, such as one inside
// the header or a string, so a load may succeed; only a failed one is checked, and it must leave
// the tree empty.
TEST_F(ChunkText, DamageNeverLoadsHalfATree) {
    zurtl_test::BuildSampleTree(chunk_);
    const std::string full = SaveText(chunk_);
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    unsigned seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = full;
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so the position comes from the bits
        // above the lowest eight and the new byte from the top eight.
        const std::size_t at = (seed >> 8) % damaged.size();
        damaged[at] = static_cast<char>(seed >> 24);
        ZuChunk loaded;
        const rtl::Status status = LoadText(loaded, damaged);
        if (status != 0) { ASSERT_EQ(loaded.GetTopNode()->GetNodeCount() + loaded.GetTopNode()->GetItemCount(), 0); }
    }
}

TEST_F(ChunkText, EveryFailedWriteFailsTheSave) {
    zurtl_test::TempUserFolder folder;
    zurtl_test::CurrentFolder current(folder.path());
    zurtl_test::FailingFileManager disk;
    zurtl_test::BuildSampleTree(chunk_);
    // Both forms, each with a disk that fills up after every possible number of bytes: short of the whole file the
    // save reports the error, and once the file fits it is saved whole.
    for (const unsigned textMode : {ZuFile::kTextMode, 0u}) {
        SCOPED_TRACE(textMode ? "text" : "binary");
        // The loop for the form before this one leaves its write limit set, and the reference file
        // has to be written without one.
        disk.Heal();
        ZuFile* file = disk.FileOpen("full.chk", ZuFileManager::kWrite | textMode, nullptr);
        ASSERT_EQ(chunk_.SaveTo(file, true), 0);
        ZuReferenced::Release(file);
        const std::string whole = zurtl_test::ReadWholeFile(folder.path() / "full.chk");
        // Has no end condition: the loop ends at the first save that succeeds, and the check on
        // budget stops it if saving still fails with room for the whole file.
        for (unsigned budget = 0;; ++budget) {
            SCOPED_TRACE(budget);
            ASSERT_LE(budget, whole.size());
            disk.FailWritesAfter(budget);
            // The same file is opened for writing again for each budget, so the last save has to
            // replace what the failed ones left behind.
            file = disk.FileOpen("full.chk", ZuFileManager::kWrite | textMode, nullptr);
            const rtl::Status status = chunk_.SaveTo(file, true);
            ZuReferenced::Release(file);
            // Takes the errors out of the capture, so that those of one budget are not seen again
            // at the next. The successful save can then be checked for having reported nothing.
            const std::string errors = outputs_.TakeErrors();
            if (status == 0) {
                EXPECT_EQ(errors, "");
                EXPECT_EQ(zurtl_test::ReadWholeFile(folder.path() / "full.chk"), whole);
                break;
            }
            EXPECT_EQ(status, rtl::kFail);
            EXPECT_NE(errors.find("Failed to save chunk to file <full.chk> due to following error: < diskFull"),
                      std::string::npos)
                << errors;
        }
        // Failed saves must not keep the file open either.
        EXPECT_EQ(disk.OpenFiles(), 0);
    }
}

// LoadFrom gets only a file name, so it has to tell text from binary by the contents.
TEST_F(ChunkText, TheManagerLoaderTellsTheFormsApart) {
    zurtl_test::TempUserFolder folder;
    zurtl_test::CurrentFolder current(folder.path());
    ZuPlaneFileManager disk;
    top_->Add("x", 7, false);
    zurtl_test::WriteWholeFile(folder.path() / "text.chk", SaveText(chunk_));
    zurtl_test::WriteWholeFile(folder.path() / "binary.chk", zurtl_test::SaveBinary(chunk_));
    // Text need not start with the usual header: here blanks and an empty comment come before the
    // top node's name.
    zurtl_test::WriteWholeFile(folder.path() / "blank.chk", "   #\n$Top{}");
    for (const char* name : {"text.chk", "binary.chk"}) {
        ZuChunk loaded;
        EXPECT_EQ(loaded.LoadFrom(&disk, ZuFileName(name)), 0) << name;
        EXPECT_EQ(loaded.GetItem("x")->GetInt32(), 7) << name;
    }
    ZuChunk loaded;
    EXPECT_EQ(loaded.LoadFrom(&disk, ZuFileName("blank.chk")), 0);
    EXPECT_EQ(loaded.GetTopNode()->GetName(), "$Top");
    EXPECT_EQ(loaded.LoadFrom(&disk, ZuFileName("missing.chk")), rtl::kFail);
    // The exact match also shows that the loads before this one reported no errors.
    EXPECT_EQ(outputs_.Errors(),
              "Chunk loading failed due to following file error: <fileNotFound 'missing.chk'> in file <missing.chk>\n");
    zurtl_test::WriteWholeFile(folder.path() / "empty.chk", "");
    // An empty file is neither form, and loading it must fail.
    EXPECT_EQ(loaded.LoadFrom(&disk, ZuFileName("empty.chk")), rtl::kFail);
}
