/*
 * Builds packs from small object graphs, saves them and checks the file, mostly by splitting it
 * into its parts and following the stored offsets from one object to the next. The usual order is
 * PutObject for the roots, then Finalize, then SaveTo, and the error cases expect the exception
 * from SaveTo, not from the two steps before it. Named objects come back sorted by name, so the
 * tests choose names whose order is known and index the list by it. The order of blocks and
 * classes depends on addresses, so there the tests sort first or accept either order.
 */
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/script/packs/dynamic_pack.h>
#include <zurtl/script/packs/pack_exceptions.h>

#include <tests/script/packs/pack_fixture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zurtl_test {
namespace {

// Pointers are saved as 64-bit offsets into the image. Offset 0 is a place in the image, so it
// could not mark a null; all ones can.
constexpr std::uint64_t kNull = ~std::uint64_t{0};

using DynamicPackTest = PackTest;

// Cuts a fixed-width class name record at its first zero byte. If there is none, find gives npos
// and the whole record is kept.
std::string Trimmed(const std::string& record) { return record.substr(0, record.find('\0')); }

TEST_F(DynamicPackTest, CopiesSharedTargetsOnceAndStoresOffsetsWithNullAsAllOnes) {
    // The tail is reachable in two ways, straight from firstRoot and through head.next from
    // secondRoot, which is what puts the sharing to the test.
    PackNode tail{nullptr, 2, 0};
    PackNode head{&tail, 1, 0};
    PackInner firstRoot{&tail};
    PackInner secondRoot{&head};
    PackTiny tiny{{'a', 'b', 'c'}};

    pk::DynamicPack pack(nullptr);
    pack.PutObject(&tiny, &g_packTinyTable, "tiny");
    pack.PutObject(&firstRoot, &g_packInnerTable, "b-first");
    pack.PutObject(&secondRoot, &g_packInnerTable, "a-second");
    pack.Finalize();
    pack.SaveTo("shared.pak", "signed");

    const PackFileParts parts = ParsePackFile(FileBytes("shared.pak"));
    EXPECT_EQ(parts.signature, "signed");
    EXPECT_EQ(parts.checkPoints, (std::vector<unsigned char>{0x1F, 0x20, 0x21, 0x22, 0x23}));
    // Three named roots plus the two nodes they lead to make five blocks; a tail copied twice
    // would make six.
    ASSERT_EQ(parts.blocks, 5u);
    ASSERT_EQ(parts.named, 3u);
    // Named objects in name order, each with its reference word (0) right before it.
    EXPECT_EQ(parts.namedList[0].name, "a-second");
    EXPECT_EQ(parts.namedList[1].name, "b-first");
    EXPECT_EQ(parts.namedList[2].name, "tiny");
    for (const auto& named : parts.namedList) EXPECT_EQ(U32At(parts.image, named.offset - 4), 0u);
    // A class of three bytes goes right after its reference word; one of eight bytes starts at a multiple of 8.
    EXPECT_EQ(parts.namedList[2].offset, 4u);
    // The reference word fills bytes 0 to 3, so the three characters start at byte 4.
    EXPECT_EQ(parts.image.substr(4, 3), "abc");
    const std::uint32_t first = parts.namedList[1].offset, second = parts.namedList[0].offset;
    EXPECT_EQ(first % 8, 0u);

    // Both roots reach the tail, which is copied once: the first root's pointer and the head's next agree.
    const std::uint64_t tailAt = WordAt(parts.image, first);
    // Stored pointers count from the start of the image, not from the block they stand in, so each
    // one can be used directly as the next index.
    const std::uint64_t headAt = WordAt(parts.image, second);
    EXPECT_EQ(WordAt(parts.image, headAt), tailAt);
    EXPECT_EQ(U32At(parts.image, headAt + 8), 1u);
    EXPECT_EQ(WordAt(parts.image, tailAt), kNull);
    // The nodes' custom data (pass 0) block by block, as the blocks lie in the image, and nothing in pass 1.
    const bool tailFirst = tailAt < headAt;
    // Each node writes its value plus 1000 in four bytes, low byte first: 2 gives 1002, or EA 03
    // 00 00, and 1 gives 1001, or E9 03 00 00. The byte 0x24 closes pass 0. The length 9 is passed
    // because the literal holds zero bytes, at which a plain conversion to std::string would stop.
    EXPECT_EQ(parts.rest, std::string(tailFirst ? "\xEA\x03\0\0\xE9\x03\0\0\x24" : "\xE9\x03\0\0\xEA\x03\0\0\x24", 9));
    EXPECT_EQ(U32At(parts.image, tailAt + 8), 2u);

    // Blocks in the order of the builder's addresses, classes in the order of their tables' addresses.
    std::vector<std::string> names;
    for (const auto& record : parts.classNames) names.push_back(Trimmed(record));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PackInner", "PackNode", "PackTiny"}));
}

TEST_F(DynamicPackTest, FollowsArraysVectorsEmbeddedObjectsAndReferences) {
    PackLeaf leaves[3] = {{1.0f, 1}, {2.0f, 2}, {3.0f, 3}};
    PackNode node{nullptr, 9, 0};
    PackHolder holder{nullptr, leaves, 3, {{4.0f, 4}, {5.0f, 5}}, {&node}, &leaves[1].weight};
    // Its leaf pointer is set although the count is 0, and its node is the one that holder reaches
    // through inner, so both targets are shared between the two roots.
    PackHolder empty{&node, leaves, 0, {}, {nullptr}, nullptr};

    pk::DynamicPack pack(nullptr);
    pack.PutObject(&holder, &g_packHolderTable, "holder");
    pack.PutObject(&empty, &g_packHolderTable, "empty");
    pack.Finalize();
    pack.SaveTo("graph.pak", "");

    const PackFileParts parts = ParsePackFile(FileBytes("graph.pak"));
    const std::string& image = parts.image;
    // "empty" sorts before "holder", so the holder put in first is found at index 1.
    const std::uint32_t at = parts.namedList[1].offset; // "holder"
    const std::uint32_t emptyAt = parts.namedList[0].offset;
    EXPECT_EQ(WordAt(image, at + offsetof(PackHolder, first)), kNull);
    const std::uint64_t leavesAt = WordAt(image, at + offsetof(PackHolder, leaves));
    EXPECT_EQ(image.substr(leavesAt, sizeof leaves), std::string(reinterpret_cast<const char*>(leaves), sizeof leaves));
    // The reference leads into the middle of a block: weight is the first member of PackLeaf, so
    // leaves[1].weight lies exactly one leaf, 8 bytes, after the array's start.
    EXPECT_EQ(WordAt(image, at + offsetof(PackHolder, weightOfSecondLeaf)), leavesAt + sizeof(PackLeaf));
    // The vector's three pointers: first, and last twice.
    const std::size_t list = at + offsetof(PackHolder, list);
    const std::uint64_t listAt = WordAt(image, list);
    // The vector's end and its end of capacity both lie two leaves, 16 bytes, after its start, so
    // the saved vector has no spare room.
    EXPECT_EQ(WordAt(image, list + 8), listAt + 2 * sizeof(PackLeaf));
    EXPECT_EQ(WordAt(image, list + 16), listAt + 2 * sizeof(PackLeaf));
    // Four bytes into a leaf is its tag, here that of the first list element.
    EXPECT_EQ(U32At(image, listAt + 4), 4u);
    const std::uint64_t nodeAt = WordAt(image, at + offsetof(PackHolder, inner));
    EXPECT_EQ(U32At(image, nodeAt + 8), 9u);

    // The second holder shares the node and the leaves (as a block of no elements it asks for nothing new), and
    // its empty vector and null references are all ones.
    EXPECT_EQ(WordAt(image, emptyAt + offsetof(PackHolder, first)), nodeAt);
    EXPECT_EQ(WordAt(image, emptyAt + offsetof(PackHolder, leaves)), leavesAt);
    for (int word = 0; word < 3; ++word)
        EXPECT_EQ(WordAt(image, emptyAt + offsetof(PackHolder, list) + 8 * word), kNull);
    EXPECT_EQ(WordAt(image, emptyAt + offsetof(PackHolder, inner)), kNull);
    EXPECT_EQ(WordAt(image, emptyAt + offsetof(PackHolder, weightOfSecondLeaf)), kNull);

    // The custom data: pass 0 holds the node's, pass 1 the leaves' in block order.
    const std::string pass0 = parts.rest.substr(0, parts.rest.find('\x24'));
    // The search for 0x24 stops at the right place because the node's four bytes, F1 03 00 00 for
    // 1009, do not contain it. Another node value could, and would cut pass 0 short.
    EXPECT_EQ(pass0.size(), 4u);
    EXPECT_EQ(U32At(pass0, 0), 1009u);
    // Four bytes for the node, one closing byte, then four bytes for each of five leaves: three
    // from the array and two from the vector. Sharing the array with the second holder adds
    // nothing.
    EXPECT_EQ(parts.rest.size(), 4u + 1 + 5 * 4);
}

TEST_F(DynamicPackTest, AReferenceFindsTheFirstBlockHoldingItWhereBlocksOverlap) {
    // The tail of the array is placed on its own first; the whole array, placed later, overlaps it.
    PackLeaf leaves[3] = {{1.0f, 1}, {2.0f, 2}, {3.0f, 3}};
    // This block covers only leaves[1], bytes 8 to 15 of the array, while the other holder's
    // reference is to byte 16. A search that took the nearest block starting before the address,
    // without checking where that block ends, would pick this one and go wrong.
    PackHolder tail{nullptr, &leaves[1], 1, {}, {nullptr}, nullptr};
    PackHolder whole{nullptr, leaves, 3, {}, {nullptr}, &leaves[2].weight};

    pk::DynamicPack pack(nullptr);
    pack.PutObject(&tail, &g_packHolderTable, "a-tail");
    pack.PutObject(&whole, &g_packHolderTable, "b-whole");
    pack.Finalize();
    pack.SaveTo("overlap.pak", "");

    const PackFileParts parts = ParsePackFile(FileBytes("overlap.pak"));
    const std::uint32_t at = parts.namedList[1].offset; // "b-whole"
    const std::uint64_t leavesAt = WordAt(parts.image, at + offsetof(PackHolder, leaves));
    // The offset must be counted from the whole array's block: leaves[2] is two leaves, 16 bytes,
    // after its start.
    EXPECT_EQ(WordAt(parts.image, at + offsetof(PackHolder, weightOfSecondLeaf)), leavesAt + 2 * sizeof(PackLeaf));
}

TEST_F(DynamicPackTest, AZeroCountArrayStillRecordsItsBlock) {
    PackLeaf leaf{1.0f, 1};
    PackHolder holder{nullptr, &leaf, 0, {}, {nullptr}, nullptr};
    pk::DynamicPack pack(nullptr);
    pack.PutObject(&holder, &g_packHolderTable, "holder");
    pack.Finalize();
    pack.SaveTo("zero.pak", "");
    const PackFileParts parts = ParsePackFile(FileBytes("zero.pak"));
    // One block for the holder and one for the array without elements. Their order follows
    // addresses, so the count of 0 may be in either.
    ASSERT_EQ(parts.blocks, 2u);
    EXPECT_TRUE(parts.blockList[0].count == 0 || parts.blockList[1].count == 0);
}

TEST_F(DynamicPackTest, TakesTheClassMapsClassForAnAddress) {
    PackNode node{nullptr, 3, 0};
    PackInner inner{&node};
    rtl::vmap<void*, const meta::Table*> classes;
    // The link in PackInner says PackNode, but the map gives PackTiny for this address. The saved
    // class names show that the map wins, as PackNode is not among them.
    classes[&node] = &g_packTinyTable;
    pk::DynamicPack pack(&classes);
    pack.PutObject(&inner, &g_packInnerTable, "inner");
    pack.Finalize();
    pack.SaveTo("mapped.pak", "");
    const PackFileParts parts = ParsePackFile(FileBytes("mapped.pak"));
    std::vector<std::string> names;
    for (const auto& record : parts.classNames) names.push_back(Trimmed(record));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PackInner", "PackTiny"}));
}

// Each case builds its graph in a fresh pack and must get through PutObject and Finalize without
// an exception. Only SaveTo raises it, with an error in the output and a target file that reads as
// empty.
TEST_F(DynamicPackTest, RefusesToSaveWhatCannotBeLoadedBack) {
    PackLeaf leaves[2] = {{1.0f, 1}, {2.0f, 2}};
    // No object put in the pack contains this float, so a reference to it has no block to be
    // counted from.
    const float outside = 7.0f;
    PackNode node{nullptr, 1, 0};
    PackInner inner{&node};
    PackHolder strayReference{nullptr, leaves, 2, {}, {nullptr}, &outside};

    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the shared objects are
        // handed in as parameters and the others are statics inside the lambdas.
        void (*build)(pk::DynamicPack&, PackHolder&, PackNode&, PackInner&);
    };
    const Case cases[] = {
        {"a reference outside the pack", [](pk::DynamicPack& pack, PackHolder& holder, PackNode&,
                                            PackInner&) { pack.PutObject(&holder, &g_packHolderTable, "holder"); }},
        {"a name for the first of an array placed before",
         [](pk::DynamicPack& pack, PackHolder&, PackNode&, PackInner&) {
             // These have to be static: Finalize and SaveTo run after the lambda has returned,
             // while the pack still refers to the objects.
             static PackLeaf shared[2] = {{1.0f, 1}, {2.0f, 2}};
             static PackHolder holder{nullptr, shared, 2, {}, {nullptr}, nullptr};
             pack.PutObject(&holder, &g_packHolderTable, "holder");
             pack.PutObject(&shared[0], &g_packLeafTable, "leaf");
         }},
        {"a name for an object placed before as another class",
         [](pk::DynamicPack& pack, PackHolder&, PackNode& target, PackInner& root) {
             // Through the root's link the target is wanted as a PackNode; the next call names the
             // same address as a PackLeaf.
             pack.PutObject(&root, &g_packInnerTable, "root");
             pack.PutObject(&target, &g_packLeafTable, "node");
         }},
        {"a null object", [](pk::DynamicPack& pack, PackHolder&, PackNode&,
                             PackInner&) { pack.PutObject(nullptr, &g_packNodeTable, "nothing"); }},
        {"an array placed before with fewer elements",
         [](pk::DynamicPack& pack, PackHolder&, PackNode&, PackInner&) {
             static PackLeaf shared[2] = {{1.0f, 1}, {2.0f, 2}};
             static PackHolder shorter{nullptr, shared, 1, {}, {nullptr}, nullptr};
             static PackHolder longer{nullptr, shared, 2, {}, {nullptr}, nullptr};
             // The first holder asks for one leaf at this address and the second for two. The
             // other way round is accepted: a later request for fewer elements shares the larger
             // block, as the holder named "empty" does in an earlier test.
             pack.PutObject(&shorter, &g_packHolderTable, "shorter");
             pack.PutObject(&longer, &g_packHolderTable, "longer");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pk::DynamicPack pack(nullptr);
        c.build(pack, strayReference, node, inner);
        pack.Finalize();
        EXPECT_THROW(pack.SaveTo("refused.pak", ""), pk::Exception);
        EXPECT_NE(outputs_.TakeErrors(), "");
        EXPECT_EQ(FileBytes("refused.pak"), "");
    }

    // Naming an object that was itself named before is fine: it has its reference word.
    pk::DynamicPack pack(nullptr);
    pack.PutObject(&node, &g_packNodeTable, "one");
    pack.PutObject(&node, &g_packNodeTable, "two");
    pack.Finalize();
    EXPECT_NO_THROW(pack.SaveTo("twice.pak", ""));
    const PackFileParts parts = ParsePackFile(FileBytes("twice.pak"));
    // Two names, but one block, and both names give the same offset.
    EXPECT_EQ(parts.blocks, 1u);
    EXPECT_EQ(parts.namedList.at(0).offset, parts.namedList.at(1).offset);
}

// The file is first saved whole to learn its size. Then each write budget from 0 to one byte less
// than that must make SaveTo throw and leave no file open.
TEST_F(DynamicPackTest, ASaveCutShortAnywhereRaisesTheWriteError) {
    // Custom data (the nodes') and named objects after the image: a cut in any part must surface.
    PackNode tail{nullptr, 2, 0};
    PackNode head{&tail, 1, 0};
    PackLeaf leaves[2] = {{1.0f, 1}, {2.0f, 2}};
    PackHolder holder{&head, leaves, 2, {}, {&tail}, &leaves[1].weight};
    pk::DynamicPack pack(nullptr);
    pack.PutObject(&holder, &g_packHolderTable, "holder");
    pack.Finalize();
    pack.SaveTo("whole.pak", "sig");
    const std::size_t size = FileBytes("whole.pak").size();
    for (unsigned budget = 0; budget < size; ++budget) {
        SCOPED_TRACE(budget);
        disk_.FailWritesAfter(budget);
        EXPECT_THROW(pack.SaveTo("cut.pak", "sig"), ZuFileException);
        EXPECT_EQ(disk_.OpenFiles(), 0);
    }
    // The exact size is the first budget that suffices, so a write beyond the file's last byte
    // would show here.
    disk_.FailWritesAfter(static_cast<unsigned>(size));
    EXPECT_NO_THROW(pack.SaveTo("cut.pak", "sig"));
    disk_.Heal();
    // The same pack has gone through all the failed saves by now, so equal bytes also show that a
    // failed save leaves the pack unchanged.
    EXPECT_EQ(FileBytes("cut.pak"), FileBytes("whole.pak"));
}

TEST_F(DynamicPackTest, PrintsStatisticsOfItsClassesAndBlocks) {
    rtl::ZuBBVar stats("pack_enableBuildStats", true);
    // With the variable at 0, saving logs no statistics; the direct call to PrintStatistics
    // further down prints them all the same.
    stats.Set("0");
    PackLeaf first[10] = {}, second[5] = {};
    PackHolder a{nullptr, first, 10, {}, {nullptr}, nullptr};
    PackHolder b{nullptr, second, 5, {}, {nullptr}, nullptr};
    pk::DynamicPack pack(nullptr);
    pack.PutObject(&a, &g_packHolderTable, "a");
    pack.PutObject(&b, &g_packHolderTable, "b");
    pack.Finalize();
    pack.SaveTo("stats.pak", "");
    EXPECT_EQ(outputs_.TakeLog().find("Classes:"), std::string::npos);
    const std::uint32_t imageSize = ParsePackFile(FileBytes("stats.pak")).imageSize;

    pack.PrintStatistics();
    const std::string log = outputs_.TakeLog();
    const std::uint32_t objectBytes = 15 * sizeof(PackLeaf) + 2 * sizeof(PackHolder);
    // The classes are holder and leaf. The blocks are two holders and two leaf arrays, and the
    // objects are 2 holders plus 10 + 5 leaves, which makes 17.
    EXPECT_NE(log.find("Classes: 2\nObject blocks: 4\nObjects: 17\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Memory for objects: " + std::to_string(objectBytes) + " bytes\n"), std::string::npos);
    // Whatever in the image is not an object counts as lost, so the reference words before the two
    // named holders are part of this number, not just padding.
    EXPECT_NE(log.find("Memory lost for alignment: " + std::to_string(imageSize - objectBytes) + " bytes\n"),
              std::string::npos);
    EXPECT_NE(log.find("Classname                       ;sizeof;blocks;objects;memory taken.\n"), std::string::npos);
    EXPECT_NE(log.find("PackLeaf                        ;     8;     2;     15;         120\n"), std::string::npos)
        << log;
    stats.Set("1");
}

TEST_F(DynamicPackTest, CutsLongClassNamesTo63Characters) {
    const std::string longName(70, 'L');
    // A list of entries ends with an empty one, so this table describes a class without members to
    // follow.
    meta::Entry noEntries[] = {{}};
    {
        // The table lives only inside these braces. The pack is declared after it and so is
        // destroyed first, and the class server is initialised once while the table exists and
        // again when it is gone.
        meta::Table table(longName.c_str(), 4, noEntries, nullptr);
        meta::ClassServer::GetInstance()->Initialize();
        std::uint32_t value = 5;
        pk::DynamicPack pack(nullptr);
        pack.PutObject(&value, &table, "value");
        pack.Finalize();
        pack.SaveTo("long.pak", "");
    }
    meta::ClassServer::GetInstance()->Initialize();
    const PackFileParts parts = ParsePackFile(FileBytes("long.pak"));
    ASSERT_EQ(parts.classNames.size(), 1u);
    // A record is 65 bytes wide: of the 70 characters 63 are kept, and two zero bytes fill the
    // rest.
    EXPECT_EQ(parts.classNames[0], std::string(63, 'L') + std::string(2, '\0'));
}

} // namespace
} // namespace zurtl_test
