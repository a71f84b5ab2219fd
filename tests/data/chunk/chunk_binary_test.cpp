/*
 * Pins down the binary form of a chunk from both sides: exact byte strings for what a save writes,
 * and hand-built or saved bytes for what a load accepts. Tests build a tree below top_, save it in
 * the full or the compact form, and load it into another chunk or back into the same one. Trees
 * are compared through the one-line text of Describe, while lost bytes and damaged input are
 * checked through the captured warnings and errors. The later tests cut, nest and shift records to
 * reach the limits of the reader.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using zurtl_test::Describe;
using zurtl_test::LoadBinary;
using zurtl_test::SaveBinary;

namespace {

class ChunkBinary : public testing::Test {
protected:
    zurtl_test::CapturedOutputs outputs_;
    ZuChunk chunk_;
    // Must stay below chunk_, since members are initialised in the order of their declaration and
    // this one calls into it. Tests go on using the pointer after loading into chunk_, so a load
    // has to leave the top node object in place.
    ZuChunkNode* top_ = chunk_.GetTopNode();
};

// Ints let characters and values above 0x7F stand in one list without a narrowing error, and
// appending byte by byte keeps the zeros that a C string would end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) bytes += static_cast<char>(value);
    return bytes;
}

} // namespace

TEST_F(ChunkBinary, WritesTaggedRecords) {
    // 0x24 0x01 heads the file, 0x35 opens a node with its zero-ended name, and 0x33 and 0x34
    // enclose the body.
    EXPECT_EQ(SaveBinary(chunk_), Bytes({0x24, 0x01, 0x35, 'T', 'o', 'p', 0, 0x33, 0x34}));
    top_->Add("n", 5, false);
    // Offset 7 skips the two head bytes, the tag, and the four bytes of "Top" with its zero. Nine
    // bytes then run from 0x33 to the end of the value, leaving out the closing 0x34.
    EXPECT_EQ(SaveBinary(chunk_).substr(7, 9), Bytes({0x33, 0x01, 'n', 0, 0x37, 5, 0, 0, 0}));

    ZuChunkItem* item = chunk_.GetItem("n");
    item->SetInt32Range(0, 10)->SetInt32Step(2);
    item->m_access = ZuChunkBrowsAccess::kConst;
    item->m_browsTime = true;
    item->SetBrowsType("T");
    item->SetComment({"B", "c"});
    ZuChunkNode* child = top_->Add("c", false);
    child->m_browsList = true;
    child->m_browsTime = true;
    child->m_access = ZuChunkBrowsAccess::kHidden;
    // After type and name come the time mark ';', browse type '6', value 0x37, range '8', step
    // '=', access ':' and comment '9', whose two parts are joined as "(B) c". A node has its marks
    // between its name and its body.
    EXPECT_EQ(SaveBinary(chunk_).substr(7),
              Bytes({0x33, 0x01, 'n', 0, ';',  '6', 'T', 0,   0x37, 5,   0, 0,    0,    '8', 0,   0,
                     0,    0,    10,  0, 0,    0,   '=', 2,   0,    0,   0, ':',  1,    '9', '(', 'B',
                     ')',  ' ',  'c', 0, 0x35, 'c', 0,   ';', '<',  ':', 0, 0x33, 0x34, 0x34}));
    // Marks, access, range, step and comment are gone from the compact form, but the browse type
    // still stands ahead of the value.
    EXPECT_EQ(SaveBinary(chunk_, false).substr(7),
              Bytes({0x33, 0x01, 'n', 0, '6', 'T', 0, 0x37, 5, 0, 0, 0, 0x35, 'c', 0, 0x33, 0x34, 0x34}));
}

TEST_F(ChunkBinary, SavedTreesLoadExactly) {
    zurtl_test::BuildSampleTree(chunk_);
    // Takes more than the six digits that the floats of the sample tree keep to, so a shortened
    // number would show.
    top_->Add("pi", 3.14159274f, false);
    top_->Add("lines", false)->SetComment({"", "quotes \" and\r\nline ends"});
    ZuChunk loaded;
    ASSERT_EQ(LoadBinary(loaded, SaveBinary(chunk_)), 0) << outputs_.Warnings() << outputs_.Errors();
    EXPECT_EQ(Describe(loaded.GetTopNode()), Describe(top_));
    EXPECT_EQ(loaded.GetItem("pi")->GetFloat(), 3.14159274f);

    // Compact: names, browse types and values only.
    ZuChunk compact;
    ASSERT_EQ(LoadBinary(compact, SaveBinary(chunk_, false)), 0);
    // The sample tree gives f a range, a step, const access and a time mark, so each default found
    // here stands for something the compact form left out.
    EXPECT_TRUE(compact.GetItem("f")->HasDefaultRange());
    EXPECT_TRUE(compact.GetItem("f")->HasDefaultStep());
    EXPECT_EQ(compact.GetItem("f")->m_access, ZuChunkBrowsAccess::kLikeParent);
    EXPECT_FALSE(compact.GetItem("f")->m_browsTime);
    EXPECT_EQ(compact.GetItem("s")->GetBrowsType(), "Text");
    EXPECT_TRUE(compact.GetItem("s")->GetComment().isEmpty());
    EXPECT_FALSE(compact.GetNode("units")->m_browsList);
    EXPECT_EQ(compact.GetNode("units")->GetNodeCount(), 2);
    EXPECT_EQ(compact.GetItem("pi")->GetFloat(), 3.14159274f);
}

// The binary form holds every byte but zero, and comments as the text form spells them.
TEST_F(ChunkBinary, KeepsEveryByteButZeroAndSaysWhereAZeroWentMissing) {
    const std::string zero("a\0b", 3);
    ZuChunkNode* node = top_->Add(com::zustring(zero.data(), zero.data() + 3), false);
    node->SetBrowsType("t\r\n)");
    ZuChunkItem* returns = node->Add("r\r", com::zustring("v\r\n"), false);
    returns->SetComment({"", "(see below) x\r"});
    node->Add("f", 1.0f, false)->SetFloatStep(-0.0f);
    ZuChunkItem* item = top_->Add("s", com::zustring(zero.data(), zero.data() + 3), false);
    // The ")" inside the browse name and the blanks ahead of the text do not survive the spelling
    // "(name) text": they come back as "ab" and "text".
    item->SetComment({"a)b", "  text"});
    ZuChunk loaded;
    ASSERT_EQ(LoadBinary(loaded, SaveBinary(chunk_)), 0);

    const ZuChunkNode* back = loaded.GetTopNode()->GetFirstChild();
    EXPECT_EQ(back->GetName(), "ab");
    EXPECT_EQ(back->GetBrowsType(), "t\r\n)");
    EXPECT_EQ(back->GetFirstItem()->GetName(), "r\r");
    EXPECT_EQ(back->GetFirstItem()->GetValue().GetString(), "v\r\n");
    EXPECT_EQ(back->GetFirstItem()->GetComment().browsName, "");
    EXPECT_EQ(back->GetFirstItem()->GetComment().comment, "(see below) x\r");
    // Starts out positive, so the sign bit found below can only come from the loaded step of -0.
    float step = 1;
    back->GetFirstItem()->GetNext()->GetFloatStep(step);
    EXPECT_TRUE(std::signbit(step));
    EXPECT_EQ(loaded.GetItem("s")->GetValue().GetString(), "ab");
    EXPECT_EQ(loaded.GetItem("s")->GetComment().browsName, "ab");
    EXPECT_EQ(loaded.GetItem("s")->GetComment().comment, "text");

    const std::string warnings = outputs_.Warnings();
    EXPECT_NE(warnings.find("Name of ab saved without"), std::string::npos);
    EXPECT_NE(warnings.find("Value of /s saved without"), std::string::npos);
    EXPECT_NE(warnings.find("Comment of /s saved without"), std::string::npos);
    EXPECT_EQ(warnings.find("/r"), std::string::npos) << warnings;
}

TEST_F(ChunkBinary, TimeMarkedNodesAreDroppedOnLoading) {
    ZuChunkNode* timed = top_->Add("timed", false);
    timed->m_browsTime = true;
    timed->Add("inner", false)->Add("y", com::zustring("gone"), false);
    top_->Add("after", 1, false);
    ZuChunk loaded;
    ASSERT_EQ(LoadBinary(loaded, SaveBinary(chunk_)), 0);
    EXPECT_EQ(Describe(loaded.GetTopNode()), "Top()<2>[|]{1 after=1()<3>[|];}");
    // The compact form carries no time mark, so the loader has nothing to drop the node for and
    // its whole subtree comes back.
    ASSERT_EQ(LoadBinary(loaded, SaveBinary(chunk_, false)), 0);
    EXPECT_EQ(loaded.GetItem("timed/inner/y")->GetString(), "gone");
}

TEST_F(ChunkBinary, DamagedFilesFailWithoutALine) {
    const std::string good = Bytes({0x24, 0x01, 0x35, 'T', 0, 0x33, 0x01, 'n', 0, 0x37, 5, 0, 0, 0, 0x34});
    ASSERT_EQ(LoadBinary(chunk_, good), 0);
    // Type 5 is one past the string type, 4, and access 4 is one past kLikeParent, 3. Input that
    // merely stops early is reported as endOfFile instead of a bad format.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"no mark", Bytes({'#', 0x01, 0x35, 'T', 0, 0x33, 0x34}), "Bad file format"},
        {"version", Bytes({0x24, 0x02, 0x35, 'T', 0, 0x33, 0x34}), "Bad file format"},
        {"no body", Bytes({0x24, 0x01, 0x35, 'T', 0, 0x34}), "Bad file format"},
        {"type 5", Bytes({0x24, 0x01, 0x35, 'T', 0, 0x33, 0x05, 'n', 0, 0x37, 0, 0x34}), "Bad file format"},
        {"no value tag", Bytes({0x24, 0x01, 0x35, 'T', 0, 0x33, 0x00, 'n', 0, 0x36, 'x', 0, 0x34}), "Bad file format"},
        {"access 4", Bytes({0x24, 0x01, 0x35, 'T', 0, 0x33, 0x00, 'n', 0, 0x37, 1, ':', 4, 0x34}), "Bad file format"},
        {"node access 9", Bytes({0x24, 0x01, 0x35, 'T', 0, 0x33, 0x35, 'c', 0, ':', 9, 0x33, 0x34, 0x34}),
         "Bad file format"},
        {"cut in a value", Bytes({0x24, 0x01, 0x35, 'T', 0, 0x33, 0x01, 'n', 0, 0x37, 5, 0}), "endOfFile"},
        {"cut in a name", Bytes({0x24, 0x01, 0x35, 'T', 0, 0x33, 0x35, 'c'}), "endOfFile"},
        {"empty", "", "endOfFile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The errors are compared as one whole string, so those of the case before must be gone.
        outputs_.Clear();
        EXPECT_EQ(LoadBinary(chunk_, c.bytes), rtl::kFail);
        EXPECT_EQ(top_->GetItemCount() + top_->GetNodeCount(), 0);
        EXPECT_EQ(outputs_.Errors(),
                  std::string("Failed to load chunk from file <> due to following error: < ") + c.error + ">.\n");
        if (std::string(c.error) == "Bad file format") {
            EXPECT_NE(outputs_.Warnings().find(" \n : Syntax error.\n"), std::string::npos) << outputs_.Warnings();
        }
    }
}

TEST_F(ChunkBinary, AnyTruncationFails) {
    zurtl_test::BuildSampleTree(chunk_);
    const std::string full = SaveBinary(chunk_);
    // Ends one byte short of the full file, so even a missing final 0x34 has to fail the load and
    // leave the tree empty.
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        ZuChunk loaded;
        ASSERT_EQ(LoadBinary(loaded, full.substr(0, length)), rtl::kFail);
        ASSERT_EQ(loaded.GetTopNode()->GetNodeCount() + loaded.GetTopNode()->GetItemCount(), 0);
    }
}

TEST_F(ChunkBinary, NestingBeyondTheLimitIsASyntaxError) {
    const auto nested = [](int depth) {
        std::string bytes = Bytes({0x24, 0x01, 0x35, 'T', 0, 0x33});
        for (int i = 0; i < depth; ++i) bytes += Bytes({0x35, 'n', 0, 0x33});
        // One 0x34 more than the depth closes the body of the top node as well: depth 2 gives 6 +
        // 8 + 3 = 17 bytes. The top node does not count towards kMaxDepth.
        return bytes + std::string(depth + 1, 0x34);
    };
    EXPECT_EQ(LoadBinary(chunk_, nested(ZuChunk::kMaxDepth)), 0);
    EXPECT_EQ(LoadBinary(chunk_, nested(ZuChunk::kMaxDepth + 1)), rtl::kFail);
}

TEST_F(ChunkBinary, ItemsOfAnotherTypeUnderOneNameAreDropped) {
    // The second record reuses the name with another type: a warning, and its parts are read and dropped.
    const std::string bytes =
        Bytes({0x24, 0x01, 0x35, 'T',  0,    0x33, 0x01, 'n', 0,    0x37, 5, 0,    0, 0, 0x03, 'n', 0,
               0x37, 0,    0,    0x80, 0x3F, '9',  'c',  0,   0x01, 'n',  0, 0x37, 6, 0, 0,    0,   0x34});
    ASSERT_EQ(LoadBinary(chunk_, bytes), 0);
    // The first record sets 5, the float record is dropped along with its comment "c", and the
    // third, again an int32, replaces the value with 6. The empty comment shows that nothing of
    // the dropped record stuck to the item.
    EXPECT_EQ(Describe(top_), "T()<2>[|]{1 n=6()<3>[|];}");
    EXPECT_NE(outputs_.Warnings().find("Item: (int32)n"), std::string::npos);
}

TEST_F(ChunkBinary, NodesWhoseNameOrMarksCrossTheReadWindowLoadWhole) {
    // The file is read through windows of 100,000 bytes: a long text first moves the later node records across
    // the edge of the first window, one byte at a time.
    constexpr std::size_t kWindow = 100'000;
    // Gives 28 lengths, from 99,968 to 99,995, each of which moves the records after the pad one
    // byte further.
    for (std::size_t length = kWindow - 32; length < kWindow - 4; ++length) {
        SCOPED_TRACE(length);
        ZuChunk chunk;
        ZuChunkNode* top = chunk.GetTopNode();
        const std::string pad(length, 'x');
        top->Add("pad", com::zustring(pad.data(), pad.data() + pad.size()), false);
        ZuChunkNode* listed = top->Add("listed", false);
        listed->m_browsList = true;
        listed->Add("v", 1, false);
        top->Add("timed", false)->m_browsTime = true;
        // Enough after the edge that the next window is read over the whole of the first.
        top->Add("last", false)->Add("pad", com::zustring(pad.data(), pad.data() + pad.size()), false);
        ZuChunk loaded;
        ASSERT_EQ(LoadBinary(loaded, SaveBinary(chunk)), 0);
        std::string nodes;
        for (const ZuChunkNode* child = loaded.GetTopNode()->GetFirstChild(); !child->IsPlaceholder();
             child = child->GetNext())
            nodes += std::string(child->GetName().c_str()) + (child->m_browsList ? "%" : "") + ";";
        // Had the time mark been missed at the edge, "timed;" would stand between the two; a lost
        // list mark would take away the "%".
        ASSERT_EQ(nodes, "listed%;last;");
        ASSERT_EQ(loaded.GetItem("listed/v")->GetInt32(), 1);
        ASSERT_EQ(loaded.GetItem("last/pad")->GetString().length(), length);
    }
}
