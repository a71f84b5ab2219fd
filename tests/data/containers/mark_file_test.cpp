/*
 * Checks the reader and writer of files built from nested marks, where each mark gives its total
 * size, its child count and its name ahead of its contents. `Mark`, `Root` and `TwoMarks` spell
 * out the expected bytes, `Bytes` takes what a writer left in a memory stream, and `ReadableFile`
 * offers bytes for reading. Written marks are closed in reverse order, and closing the root turns
 * the file over to reading. The reader checks the structure when it is built, so a bad file is
 * refused before a mark can be entered.
 */
#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/data/containers/mark_file.h>
#include <zurtl/files/file_exceptions.h>

#include <tests/data/containers/data_image_bytes.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zurtl_test::Text;
using zurtl_test::U32;

// A mark spelt out: size, child count, name, then the children or the data.
std::string Mark(const std::string& name, std::uint32_t children, const std::string& content) {
    // The size counts the whole mark, its own field included: 4 for the size, 4 for the child
    // count, the name with its zero, and the content. Mark a with "DATA" has 8 + 2 + 4 = 14 bytes.
    const auto size = static_cast<std::uint32_t>(8 + name.size() + 1 + content.size());
    return U32(size) + U32(children) + Text(name) + content;
}

std::string Root(std::uint32_t children, const std::string& content) { return Mark("ZUFRA 1.0", children, content); }

std::string Bytes(ZuMemStream& stream) {
    unsigned size = 0;
    // `DetachData` passes the array to the caller, and the smart pointer frees it after the copy.
    // The stream has given up its bytes by then, so this is called once per stream, after the
    // writer is gone.
    std::unique_ptr<char[]> data(static_cast<char*>(stream.DetachData(&size)));
    return std::string(data.get(), size);
}

// A binary file in memory to be read, holding `bytes`.
struct ReadableFile {
    explicit ReadableFile(const std::string& bytes)
        : copy(bytes),
          stream(0, copy.data(), static_cast<unsigned>(copy.size()), true, static_cast<unsigned>(copy.size())) {}
    // Declared before `stream` because members are built in this order and the stream's
    // constructor is given the copy's address and size.
    std::string copy;
    ZuMemStream stream;
};

// The file of a mark a with four bytes and an empty mark b, both under the root.
std::string TwoMarks() { return Root(2, Mark("a", 0, "DATA") + Mark("b", 0, "")); }

} // namespace

TEST(MarkFile, WritesSizesAndCountsInPlace) {
    {
        ZuMemStream stream(ZuFileManager::kWrite, nullptr, 0, false, 0);
        {
            ZuFileRndAccess file(&stream);
            // Closes the root itself, as no other mark is open. The file can then be asked about
            // the root it has just written.
            file.EndWriteMark();
            EXPECT_EQ(file.GetNameOfReadMark(), "ZUFRA 1.0");
            EXPECT_EQ(file.GetChildCountOfReadMark(), 0u);
        }
        const std::string bytes = Bytes(stream);
        EXPECT_EQ(bytes.size(), 18u);
        EXPECT_EQ(bytes, Root(0, ""));
    }
    ZuMemStream stream(ZuFileManager::kWrite, nullptr, 0, false, 0);
    {
        ZuFileRndAccess file(&stream);
        EXPECT_TRUE(file.BeginWriteMark("a"));
        EXPECT_TRUE(file.WriteData("DATA", 4));
        file.EndWriteMark();
        EXPECT_TRUE(file.WriteEmptyMark("b"));
        file.EndWriteMark();
        EXPECT_FALSE(file.BeginReadMark("a")); // not while writing
    }
    const std::string bytes = Bytes(stream);
    EXPECT_EQ(bytes, TwoMarks());
    // The root's size is known when its children are done: 18 for its own header, 14 for a and 10
    // for b.
    EXPECT_EQ(bytes.substr(0, 4), U32(42));
}

TEST(MarkFile, EndsMarksLeftOpen) {
    ZuMemStream stream(ZuFileManager::kWrite, nullptr, 0, false, 0);
    {
        // Neither a nor the root is closed by hand. The destructor at the end of this block has to
        // close both and fill in their sizes and counts.
        ZuFileRndAccess file(&stream);
        file.BeginWriteMark("a");
        file.WriteData("DATA", 4);
    }
    EXPECT_EQ(Bytes(stream), Root(1, Mark("a", 0, "DATA")));
}

TEST(MarkFile, JumpsToMarksByNameAndIndex) {
    ReadableFile input(TwoMarks());
    ZuFileRndAccess file(&input.stream);
    EXPECT_EQ(file.GetNameOfReadMark(), "ZUFRA 1.0");
    EXPECT_EQ(file.GetChildCountOfReadMark(), 2u);
    // Asks for a child without entering it, so the current mark is still the root afterwards.
    // Names are compared with their case.
    EXPECT_TRUE(file.ReadEmptyMark("b"));
    EXPECT_FALSE(file.ReadEmptyMark("B"));
    EXPECT_EQ(file.GetNameOfReadMark(), "ZUFRA 1.0");

    EXPECT_TRUE(file.BeginReadMark("b"));
    EXPECT_EQ(file.GetNameOfReadMark(), "b");
    file.EndReadMark();
    // Indexes start at 0, so 2 is one past the last child. A failed jump leaves the reader where
    // it was.
    EXPECT_FALSE(file.BeginReadMarkByInd(2));
    EXPECT_FALSE(file.BeginReadMark("c"));
    EXPECT_EQ(file.GetNameOfReadMark(), "ZUFRA 1.0");

    EXPECT_TRUE(file.BeginReadMark("a"));
    char data[4];
    EXPECT_TRUE(file.ReadData(data, 4));
    EXPECT_EQ(std::string(data, 4), "DATA");
    file.EndReadMark();
    file.EndReadMark(); // stays at the root
    EXPECT_TRUE(file.BeginReadMarkByInd(1));
    EXPECT_EQ(file.GetNameOfReadMark(), "b");
    file.EndReadMark();
    EXPECT_TRUE(file.BeginReadFirstChildMark());
    EXPECT_TRUE(file.ReadData(data, 4)); // entering again rewinds to the data
    EXPECT_EQ(std::string(data, 4), "DATA");
    // The reader now stands in a, which holds data but no children.
    EXPECT_FALSE(file.BeginReadFirstChildMark());
}

TEST(MarkFile, ReadsNestedMarksOfItsOwnWriting) {
    ZuMemStream out(ZuFileManager::kWrite, nullptr, 0, false, 0);
    {
        ZuFileRndAccess file(&out);
        file.BeginWriteMark("outer");
        // Two marks share the name x, so the last one is reached by its index 2. Each mark's data
        // is the first letter of its own name, which tells x from y when read back.
        for (const char* name : {"x", "y", "x"}) {
            file.BeginWriteMark(name);
            file.WriteData(name, 1);
            file.EndWriteMark();
        }
        file.EndWriteMark();
        file.WriteEmptyMark("after");
    }
    ReadableFile input(Bytes(out));
    ZuFileRndAccess file(&input.stream);
    EXPECT_EQ(file.GetChildCountOfReadMark(), 2u);
    ASSERT_TRUE(file.BeginReadMark("outer"));
    EXPECT_EQ(file.GetChildCountOfReadMark(), 3u);
    ASSERT_TRUE(file.BeginReadMarkByInd(2));
    char c = 0;
    file.ReadData(&c, 1);
    EXPECT_EQ(c, 'x');
    file.EndReadMark();
    ASSERT_TRUE(file.BeginReadMark("y"));
    file.ReadData(&c, 1);
    EXPECT_EQ(c, 'y');
    file.EndReadMark();
    file.EndReadMark();
    EXPECT_TRUE(file.BeginReadMark("after"));
}

TEST(MarkFile, RefusesWhatDoesNotFitTheFile) {
    // Builds `kMaxDepth` nested marks from the inside out. The root around them adds the one level
    // too many.
    std::string deep = Mark("d", 0, "");
    for (unsigned i = 1; i < ZuFileRndAccess::kMaxDepth; ++i) deep = Mark("d", 1, deep);
    // Most cases have one wrong number. The nine x bytes would be room for a mark with an empty
    // name, but their first four read as a size of 0x78787878. In the name without its zero, the
    // size of 12 is right: 8 for the fields and 4 letters.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another signature", U32(18) + U32(0) + Text("ZUFRB 1.0")},
        {"too short", std::string("ZUFRA", 5)},
        {"root larger than the file", U32(1000) + U32(0) + Text("ZUFRA 1.0")},
        {"size smaller than the header", U32(4) + U32(0) + Text("ZUFRA 1.0")},
        {"child count beyond the content", U32(18) + U32(0xFFFFFFFF) + Text("ZUFRA 1.0")},
        {"child beyond its parent", Root(1, U32(100) + U32(0) + Text("a"))},
        {"second child missing", Root(2, Mark("a", 0, "") + std::string(9, 'x'))},
        {"name without its zero", Root(1, U32(12) + U32(0) + "abcd")},
        {"nesting too deep", Root(1, deep)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadableFile input(c.bytes);
        try {
            ZuFileRndAccess file(&input.stream);
            ADD_FAILURE() << "accepted";
        } catch (const ZuFileException& error) { EXPECT_STREQ(error.what(), "Bad File Format"); }
    }
    // Takes the outermost d off, so that with the root exactly `kMaxDepth` levels remain. The
    // search starts at 8 because the size and count fields in front of the name contain zero bytes
    // themselves.
    ReadableFile deepest(Root(1, deep.substr(deep.find('\0', 8) + 1)));
    EXPECT_NO_THROW(ZuFileRndAccess{&deepest.stream});
}

class MarkFileOnDisk : public zurtl_test::ScratchDiskTest {};

TEST_F(MarkFileOnDisk, ReportsAFullDiskAtEveryByte) {
    ZuStringOutput errors;
    rtl::SetErrOutput(&errors);
    // The marks of `TwoMarks`, on a disk that fills up after every possible number of bytes (the headers patched
    // in place count too): each failure reaches the writer's caller as the disk's error or a false result, and once
    // everything fits the file is whole.
    for (unsigned budget = 0;; ++budget) {
        SCOPED_TRACE(budget);
        // The loop has no end condition of its own. This bound of 84 bytes, twice the file's 42,
        // stops it if the writer never succeeds.
        ASSERT_LE(budget, 2 * TwoMarks().size());
        disk_.FailWritesAfter(budget);
        errors.ClearString();
        ZuFile* out = disk_.FileOpen("marks.fra", ZuFileManager::kWrite, nullptr);
        bool written = false;
        bool raised = false;
        try {
            ZuFileRndAccess file(out);
            written = file.BeginWriteMark("a") && file.WriteData("DATA", 4);
            file.EndWriteMark();
            // The call stands before `written` so that b is attempted even when a has failed, and
            // an earlier failure still shows in the result.
            written = file.WriteEmptyMark("b") && written;
            file.EndWriteMark();
        } catch (const diskFull&) { raised = true; }
        // The writer leaves the file to its caller. Releasing it on both paths comes before the
        // file is read back and before the next round opens the same name.
        ZuReferenced::Release(out);
        if (!raised && written) {
            EXPECT_STREQ(errors.GetString().c_str(), "");
            EXPECT_EQ(zurtl_test::ReadWholeFile(folder_.path() / "marks.fra"), TwoMarks());
            break;
        }
    }
    // Takes the local sink out of use before it is destroyed.
    rtl::SetErrOutput(nullptr);
    EXPECT_EQ(disk_.OpenFiles(), 0);
}
