/*
 * Checks the reader that walks a data file step by step, mostly on images spelt out by hand.
 * `MemFile` turns an image into a file that the reader takes over, `Walk` drives the reader and
 * records each stop through `Where`, and `WalkAll` goes through a whole tree to bring out damage.
 * The reader has one current position: `enter` goes down, `next` goes on at the same level,
 * `leave` goes back up, and elements arrive when `read` asks for them. Damage behind a good magic
 * is expected as an exception, input without the magic as a walk that is over at once.
 */
#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/data/containers/disk_data_file.h>
#include <zurtl/data/containers/mem_data_file.h>
#include <zurtl/files/file_exceptions.h>

#include <tests/data/containers/data_image_bytes.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zurtl_test::DataMagic;
using zurtl_test::Floats;
using zurtl_test::ItemHeader;
using zurtl_test::NodeHeader;
using zurtl_test::Text;
using zurtl_test::U32;

// A file in memory holding `bytes`; the reader that gets it releases it.
ZuFile* MemFile(const std::string& bytes) {
    // The const argument gives no writable pointer, so the bytes are copied first. `copy` ends
    // with this function, so the returned stream cannot go on using its buffer.
    std::string copy = bytes;
    return ZuReferenced::New<ZuMemStream>(0u, copy.data(), static_cast<unsigned>(copy.size()), true,
                                          static_cast<unsigned>(copy.size()));
}

// What the walk stands on: "name" for a node, "name." for an item, "|" at the end.
std::string Where(rtl::ZuDiskDataFile& file) {
    // The reference is taken before the end check but used after it, so no name is asked for once
    // the walk is at an end.
    auto& object = file.object();
    if (file.end()) return "|";
    return std::string(object.name().c_str()) + (object.item() ? "." : "");
}

// Runs the steps (e enter, n next, l leave, r read) and notes where each leaves the walk.
std::string Walk(rtl::ZuDiskDataFile& file, const std::string& steps) {
    // The position lives in the reader, so a second call goes on where the first stopped. A step
    // that cannot move still adds an entry, which keeps trace and steps the same length.
    std::string trace;
    for (const char step : steps) {
        if (step == 'e') file.enter();
        if (step == 'n') ++file;
        if (step == 'l') file.leave();
        if (step == 'r') file.read();
        if (!trace.empty()) trace += ' ';
        trace += Where(file);
    }
    return trace;
}

// Visits everything under the node the walk stands on, reading every item, and comes back to it.
void WalkAll(rtl::ZuDiskDataFile& file) {
    // Entering a node without contents puts the walk at the end, so the body is skipped and the
    // closing `leave` still matches the `enter`. The recursive call comes back standing on the
    // child, so `next` goes on to the child's sibling and not to something inside it.
    for (file.enter(); !file.end(); file.next()) {
        if (file.object().node())
            WalkAll(file);
        else
            file.read();
    }
    file.leave();
}

// Root: items a (floats) and b (text), children c (item x) and d.
std::string SmallTree() {
    // The image has 140 bytes: 11 of magic, 25 for Root's header, 22 for a, 20 for b, 40 for c
    // with its x, and 22 for d. Type 5 marks floats and type 11 text. Tests that cut the image or
    // splice into it count on this layout.
    return DataMagic() + NodeHeader("Root", 2, 2) + ItemHeader("a", 5, 2) + Floats({1, 2}) + ItemHeader("b", 11, 1) +
           Text("hello") + NodeHeader("c", 1, 0) + ItemHeader("x", 5, 1) + Floats({3}) + NodeHeader("d", 0, 0);
}

} // namespace

TEST(DiskDataFile, WalksNodesItemsFirst) {
    rtl::ZuDiskDataFile file(MemFile(SmallTree()));
    EXPECT_EQ(Where(file), "Root");
    // The walk starts on the root, so the first e is needed to reach a. Inside c, n runs to the
    // end after x, and l then returns to c itself, from where n reaches d.
    EXPECT_EQ(Walk(file, "ennenlnn"), "a. b. c x. | c d |");
    // Goes on from the end of Root's contents. The root has no sibling, so n ends the walk, and a
    // further n changes nothing.
    EXPECT_EQ(Walk(file, "lnn"), "Root | |");
    EXPECT_EQ(file.GetRoot()->GetName(), "Root");
}

TEST(DiskDataFile, EntersOnlyNodesThatHoldSomething) {
    rtl::ZuDiskDataFile file(MemFile(SmallTree()));
    // The second e is tried on item a, which has no inside: the walk is at an end, and l returns
    // to Root, not to a. The next e goes on with b because a is already behind. On the empty d, e
    // and l cancel out.
    EXPECT_EQ(Walk(file, "eelennel"), "a. | Root b. c d | d");
    EXPECT_EQ(Walk(file, "n"), "|");
}

TEST(DiskDataFile, PassesOverNodesThatAreNotEntered) {
    // Root: a chain of 50 nested nodes, each with items, then a sibling.
    constexpr int kChain = 50;
    std::string image = DataMagic() + NodeHeader("Root", 0, 2);
    // Each deep node declares the next one as its single child and the last declares none, so
    // Root's own two children are the first deep and sibling.
    for (int i = 1; i <= kChain; ++i)
        image += NodeHeader("deep", 2, i < kChain ? 1 : 0) + ItemHeader("f", 5, 1) + Floats({1}) +
                 ItemHeader("t", 11, 0) + Text("skip me");
    image += NodeHeader("sibling", 1, 0) + ItemHeader("s", 4, 1) + U32(77);
    rtl::ZuDiskDataFile file(MemFile(image));
    // One n on the first deep has to get past all 50 levels, items included, to land on sibling.
    // Reading does not move the walk, hence s. twice.
    EXPECT_EQ(Walk(file, "enern"), "deep sibling s. s. |");
}

TEST(DiskDataFile, LeavingEarlyKeepsTheWalkInStep) {
    // Root: item i; child c (items x, y; child cc with item z); child d with item w.
    const std::string image = DataMagic() + NodeHeader("Root", 1, 2) + ItemHeader("i", 5, 3) + Floats({1, 2, 3}) +
                              NodeHeader("c", 2, 1) + ItemHeader("x", 11, 1) + Text("text") + ItemHeader("y", 5, 1) +
                              Floats({4}) + NodeHeader("cc", 1, 0) + ItemHeader("z", 5, 1) + Floats({5}) +
                              NodeHeader("d", 1, 0) + ItemHeader("w", 5, 1) + Floats({6});
    const struct {
        const char* steps;
        const char* trace;
    } cases[] = {
        {"enelne", "i. c x. c d w."},                 // left with an item unread
        {"enerlne", "i. c x. x. c d w."},             // ...and with it read
        {"enennellne", "i. c x. y. cc z. cc c d w."}, // left two levels at once
        {"enelen", "i. c x. c y. cc"},                // entered again: goes on where it stopped
        {"enlne", "i. c Root | |"},                   // the root left: the walk is over
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        rtl::ZuDiskDataFile file(MemFile(image));
        EXPECT_EQ(Walk(file, c.steps), c.trace);
    }
    rtl::ZuDiskDataFile file(MemFile(image));
    // Names alone do not show that the data belongs to them. This walk leaves c with x, y and cc
    // unread and then reads w, whose 6 differs from the 4 and 5 passed over.
    Walk(file, "enelner");
    int count = 0;
    ASSERT_NE(file.object().item(), nullptr);
    EXPECT_EQ(file.object().item()->GetFloat(&count)[0], 6);
}

TEST(DiskDataFile, ReadsElementsOnRequest) {
    // The text declares 9 elements but has five letters, the words declare 4 but are followed by
    // no bytes, and the second bool byte is 5. So counts are reported as stored, a word item ends
    // with its header, and a nonzero byte reads as true.
    const std::string image = DataMagic() + NodeHeader("Root", 4, 0) + ItemHeader("f", 5, 2) + Floats({1.5f, 2.5f}) +
                              ItemHeader("t", 11, 9) + Text("hello") + ItemHeader("w", 3, 4) + ItemHeader("b", 2, 2) +
                              std::string("\x01\x05", 2);
    rtl::ZuDiskDataFile file(MemFile(image));
    file.enter();
    // The pointer is fetched once and used again after each `next`: the same item object then
    // describes the new item, so the values of f have to be checked before moving on.
    rtl::ZuDiskDataFile::ZuDiskDataItem* item = file.object().item();
    ASSERT_NE(item, nullptr);
    int count = 0;
    EXPECT_EQ(item->GetFloat(&count), nullptr); // not read yet, but the count is known
    EXPECT_EQ(count, 2);
    file.read();
    EXPECT_TRUE(item->IsConsumed());
    EXPECT_EQ(item->GetFloat(&count)[1], 2.5f);
    file.read(); // a second read changes nothing
    EXPECT_EQ(item->GetFloat(&count)[0], 1.5f);

    file.next();
    file.read();
    EXPECT_EQ(item->GetString(&count), "hello");
    EXPECT_EQ(count, 9);

    file.next();
    file.read();
    EXPECT_EQ(item->GetWord(&count), nullptr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(item->AddBrother("x"), nullptr);

    file.next();
    file.read();
    const bool* bools = item->GetBool(&count);
    EXPECT_TRUE(bools[0] && bools[1]);
    file.next();
    EXPECT_TRUE(file.end());
}

// Items of every size in a row, some read and some passed over, from a file whose data starts after other bytes.
TEST(DiskDataFile, ReadsAndPassesOverItemsOfAnySize) {
    // With 1000 bytes in front, an offset counted from the start of the file instead of the start
    // of the data would miss its target.
    const std::string prefix(1000, 'p');
    const std::vector<int> counts = {1, 3000, 2, 70000, 1, 1, 9000, 5};
    const std::string longText(5000, 't');
    std::string image = prefix + DataMagic() + NodeHeader("Root", static_cast<unsigned>(counts.size()) + 2, 1);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        image += ItemHeader("f" + std::to_string(i), 5, static_cast<unsigned>(counts[i]));
        // Each value tells its item and index: element 69999 of f3 is 369999. The largest, 700004,
        // is below 2^24, so a float holds it exactly and comparing with equality works.
        for (int k = 0; k < counts[i]; ++k) image += Floats({static_cast<float>(i * 100000 + k)});
    }
    image += ItemHeader("long", 11, 1) + Text(longText) + ItemHeader("short", 11, 1) + Text("end");
    image += NodeHeader("last", 1, 0) + ItemHeader("x", 5, 1) + Floats({7});

    for (const bool readAll : {false, true}) {
        SCOPED_TRACE(readAll);
        ZuFile* source = MemFile(image);
        // The reader looks for the magic at the file's current position, so the seek has to come
        // before the reader is built.
        source->Seek(static_cast<int>(prefix.size()), ZuFile::kFromBegin);
        rtl::ZuDiskDataFile file(source);
        file.enter();
        for (std::size_t i = 0; i < counts.size(); ++i, file.next()) {
            rtl::ZuDiskDataFile::ZuDiskDataItem* item = file.object().item();
            ASSERT_NE(item, nullptr);
            // `continue` still runs the `file.next()` in the loop head. Without `readAll`, f0, f2,
            // f4 and f6 are passed over, and each of f1, f3, f5 and f7 is read right after a skip.
            if (!readAll && i % 2 == 0) continue;
            file.read();
            int count = 0;
            const float* values = item->GetFloat(&count);
            ASSERT_EQ(count, counts[i]);
            EXPECT_EQ(values[0], static_cast<float>(i * 100000));
            EXPECT_EQ(values[count - 1], static_cast<float>(i * 100000 + count - 1));
        }
        int count = 0;
        // Without `readAll` the 5000 letters are passed over unread, and the walk must still find
        // short behind their closing zero.
        if (readAll) {
            file.read();
            EXPECT_EQ(file.object().item()->GetString(&count), longText.c_str());
        }
        file.next();
        file.read();
        EXPECT_EQ(file.object().item()->GetString(&count), "end");
        EXPECT_EQ(Walk(file, "nenn"), "last x. | |");
    }
}

TEST(DiskDataFile, ReadsWhatTheMemoryFileWrites) {
    rtl::ZuMemDataFile source;
    const mt::Vector3 points[] = {{1, 2, 3}};
    rtl::ZuDataFileAbstract::ZuDataNode* mesh = source.GetRoot()->Add("mesh");
    mesh->SetTag(5);
    mesh->SetFlags(6);
    mesh->Add("points", points, 1);
    void* data = nullptr;
    int size = 0;
    ASSERT_TRUE(source.GetBuffer(&data, &size));
    // `GetBuffer` hands over an array that the caller frees with `delete[]`, so the bytes are
    // copied out first.
    const std::string image(static_cast<char*>(data), static_cast<std::size_t>(size));
    delete[] static_cast<char*>(data);

    rtl::ZuDiskDataFile file(MemFile(image));
    file.enter();
    const rtl::ZuDiskDataFile::ZuDiskDataNode* node = file.object().node();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "mesh");
    EXPECT_EQ(node->GetTag(), 5u);
    EXPECT_EQ(node->GetFlags(), 6u);
    EXPECT_EQ(node->GetItemCount(), 1);
    // Moves from mesh to its item points, so the checks on `node` are made before this step.
    file.enter();
    file.read();
    int count = 0;
    EXPECT_EQ(file.object().item()->GetVector3(&count)[0].z, 3);
}

TEST(DiskDataFile, NoDataFileIsAtTheEndAtOnce) {
    // A wrong letter in the magic, a file shorter than the magic and an empty file are all no data
    // file, which is not an error: no step raises anything.
    for (const std::string& image : {std::string("zudatb") + std::string(20, '\0'), std::string("zu"), std::string()}) {
        SCOPED_TRACE(image);
        rtl::ZuDiskDataFile file(MemFile(image));
        EXPECT_TRUE(file.end());
        EXPECT_EQ(Walk(file, "enl"), "| | |");
    }
    rtl::ZuDiskDataFile none(static_cast<ZuFile*>(nullptr));
    EXPECT_TRUE(none.end());
}

TEST(DiskDataFile, DamageRaisesAFileError) {
    const std::string good = SmallTree();
    // One level more than allowed. The last node declares no child, which leaves the depth as the
    // sole damage.
    const int depth = rtl::ZuDataFileAbstract::kMaxDepth + 1;
    std::string deep = DataMagic();
    for (int i = 1; i <= depth; ++i) deep += NodeHeader("d", 0, i < depth ? 1 : 0);
    // `good.substr(15)` drops the 11 bytes of magic and the 4 of Root's marker. 0x10000000 floats
    // would take 1 GiB that the file does not have. Words have no bytes to measure a count
    // against, so 0x80000000 is refused because an int cannot hold it.
    const struct {
        const char* what;
        std::string image;
    } cases[] = {
        {"unknown node marker", DataMagic() + U32(7) + good.substr(15)},
        {"elements beyond the end", DataMagic() + NodeHeader("R", 1, 0) + ItemHeader("f", 5, 0x10000000)},
        {"counts beyond the end", DataMagic() + NodeHeader("R", 0x7FFFFFFF, 0x7FFFFFFF)},
        {"count above the signed range", DataMagic() + NodeHeader("R", 1, 0) + ItemHeader("w", 3, 0x80000000u)},
        {"text without its zero", DataMagic() + NodeHeader("R", 1, 0) + ItemHeader("t", 11, 1) + "abc"},
        {"nesting too deep", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(
            {
                rtl::ZuDiskDataFile file(MemFile(c.image));
                WalkAll(file);
            },
            ZuFileException);
    }
    // A file cut anywhere after its magic stops short of what its counts promise.
    for (std::size_t length = 7; length < good.size(); ++length) {
        // Runs from 7 to 139 bytes. At 7 the text of the magic is complete, so the input counts as
        // a data file and whatever is lacking is damage, not a quiet end.
        SCOPED_TRACE(length);
        EXPECT_THROW(
            {
                rtl::ZuDiskDataFile file(MemFile(good.substr(0, length)));
                WalkAll(file);
                file.next();
            },
            ZuFileException);
    }
    // Passing over a node meets the same damage.
    EXPECT_THROW(
        {
            rtl::ZuDiskDataFile file(MemFile(deep));
            file.next();
        },
        invalidFile);
}

class DiskDataFileOnDisk : public zurtl_test::ScratchDiskTest {};

TEST_F(DiskDataFileOnDisk, OpensByNameAndReleasesTheFile) {
    zurtl_test::WriteWholeFile(folder_.path() / "walk.zud", SmallTree());
    {
        // The inner block ends the reader's life, and with it the hold on the file: one open file
        // inside, none after.
        rtl::ZuDiskDataFile file(&disk_, "walk.zud");
        EXPECT_EQ(Walk(file, "ennenlnn"), "a. b. c x. | c d |");
        EXPECT_EQ(disk_.OpenFiles(), 1);
    }
    EXPECT_EQ(disk_.OpenFiles(), 0);
    EXPECT_THROW(rtl::ZuDiskDataFile(&disk_, "missing.zud"), fileNotFound);

    // Byte 30 lies within Root's item count, which takes bytes 28 to 31. The count of open files
    // below shows that the file is released when reading throws, too.
    zurtl_test::WriteWholeFile(folder_.path() / "cut.zud", SmallTree().substr(0, 30));
    EXPECT_THROW(
        {
            rtl::ZuDiskDataFile file(&disk_, "cut.zud");
            WalkAll(file);
        },
        endOfFile);
    EXPECT_EQ(disk_.OpenFiles(), 0);
}
