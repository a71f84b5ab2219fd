/*
 * Moves the same kinds of values through the chunk, binary and Lua serialisers and checks both the
 * stored form and what is read back. Sample::Serialize serves both directions, the serialiser's
 * storing flag deciding whether a field is written or read. Chunks and Lua tables find fields by
 * name, while the binary form depends on the order of calls alone. The remaining tests cover
 * failed reads and writes, the listing of a Lua table's fields and the text of error reports.
 */
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/vector.h>
#include <zurtl/script/archive/archive_exceptions.h>
#include <zurtl/script/lua/table_links.h>
#include <zurtl/script/reflection/lua_table_fields.h>
#include <zurtl/script/reflection/serializator.h>
#include <zurtl/script/reflection/type_params.h>

#include <tests/script/lua/senior_fixture.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An object with a field of every type, moved by one function as a host's class would.
struct Sample {
    // The defaults are zero or empty, so a field that was not read back can be told from one that
    // was.
    bool flag = false;
    int count = 0;
    unsigned int mask = 0;
    float speed = 0;
    double ratio = 0;
    com::zustring title;
    mt::Vector2 size{0, 0};
    mt::Vector3 position{0, 0, 0};
    mt::Angles turn{0, 0, 0};
    mt::Color3 tint{0, 0, 0};
    mt::Color4 glow{0, 0, 0, 0};
    std::int64_t big = 0;
    std::uint64_t ubig = 0;
    short small = 0;
    unsigned short usmall = 0;
    char letter = 0;

    void Serialize(meta::Serializator& s) {
        s.Serialize(flag, "b_flag");
        s.Serialize(count, "i_count");
        s.Serialize(mask, "u_mask");
        s.Serialize(speed, "f_speed");
        s.Serialize(ratio, "ratio");
        s.Serialize(title, "s_title");
        s.Serialize(size, "v2_size");
        s.Serialize(position, "v_position");
        s.Serialize(turn, "a_turn");
        s.Serialize(tint, "c3_tint");
        s.Serialize(glow, "c4_glow");
        s.Serialize(big, "big");
        s.Serialize(ubig, "ubig");
        s.Serialize(small, "small");
        s.Serialize(usmall, "usmall");
        s.Serialize(letter, "letter");
    }
};

Sample Filled() {
    Sample sample;
    sample.flag = true;
    sample.count = -7;
    // The top bit is set, so treating the mask as signed on the way would give a negative number
    // in the Lua check, where 4026531841 is expected.
    sample.mask = 0xF0000001u;
    sample.speed = 2.5f;
    // 0.1 has no exact binary form, and its float and double approximations differ. This reveals
    // whether a serialiser narrows the value.
    sample.ratio = 0.1;
    sample.title = "abc";
    sample.size = {1, 2};
    sample.position = {3, 4, 5};
    sample.turn = {6, 7, 8};
    sample.tint = {0.25f, 0.5f, 0.75f};
    sample.glow = {0.1f, 0.2f, 0.3f, 0.4f};
    sample.big = 1;
    sample.ubig = 2;
    sample.small = 3;
    sample.usmall = 4;
    sample.letter = 'x';
    return sample;
}

// The fields that no serialiser moves keep what the reading object held.
void ExpectMovedFields(const Sample& read, const Sample& written, double ratio) {
    EXPECT_EQ(read.flag, written.flag);
    EXPECT_EQ(read.count, written.count);
    EXPECT_EQ(read.mask, written.mask);
    EXPECT_EQ(read.speed, written.speed);
    // The expected ratio is passed in because it depends on the serialiser: chunks return it with
    // float precision, Lua returns the full double.
    EXPECT_EQ(read.ratio, ratio);
    EXPECT_EQ(std::string(read.title), std::string(written.title));
    // One component stands for each math value, the last one where possible, since it would be
    // wrong if components were skipped or moved out of step.
    EXPECT_EQ(read.size.y, written.size.y);
    EXPECT_EQ(read.position.z, written.position.z);
    EXPECT_EQ(read.turn.yaw, written.turn.yaw);
    EXPECT_EQ(read.tint.b, written.tint.b);
    EXPECT_EQ(read.glow.a, written.glow.a);
    // Filled gave these five fields non-zero values, so zero here proves that they were not
    // carried over.
    EXPECT_EQ(read.big, 0);
    EXPECT_EQ(read.ubig, 0u);
    EXPECT_EQ(read.small, 0);
    EXPECT_EQ(read.usmall, 0);
    EXPECT_EQ(read.letter, 0);
}

TEST(ChunkSerializator, MovesFieldsAsItemsAndNodesAndNarrowsDoubles) {
    ZuChunk chunk;
    ZuChunkNode* node = chunk.GetTopNode();
    Sample written = Filled();
    meta::ChunkSerializator store(node, true);
    EXPECT_EQ(store.UsesNames(), 1u);
    written.Serialize(store);

    // Scalars are items (bools and ints as 32-bit integers), math values child nodes; wider values leave nothing.
    EXPECT_EQ(node->GetItemCount(), 6);
    // The six items are the flag, count, mask, speed, ratio and title; the five nodes are the
    // size, position, turn, tint and glow. The other five fields add nothing and raise no error.
    EXPECT_EQ(node->GetNodeCount(), 5);
    EXPECT_EQ(node->findItem("b_flag")->GetType(), ZuChunkItemType::kInt32);
    EXPECT_EQ(node->findItem("ratio")->GetType(), ZuChunkItemType::kFloat);
    EXPECT_EQ(node->findNode("v_position")->findItem("z")->GetFloat(), 5.0f);

    Sample read;
    meta::ChunkSerializator load(node, false);
    read.Serialize(load);
    // 0.1 was narrowed to a float in the chunk, and widening it again gives about 0.1000000015,
    // not 0.1.
    ExpectMovedFields(read, written, static_cast<double>(0.1f));

    // Any non-zero integer reads as true; storing false writes 0 over an existing item.
    node->Add("b_flag", std::int32_t{7}, false);
    bool flag = false;
    // The name differs in case from the stored one and is still found.
    load.Serialize(flag, "B_FLAG");
    EXPECT_TRUE(flag);
    flag = false;
    store.Serialize(flag, "b_flag");
    EXPECT_EQ(node->findItem("b_flag")->GetInt32(), 0);
}

TEST(ChunkSerializator, RaisesForWhatItCannotWriteOrFind) {
    zurtl_test::CapturedOutputs outputs;
    ZuChunk chunk;
    ZuChunkNode* node = chunk.GetTopNode();
    // An item that already holds text is not turned into an integer, so storing a number under its
    // name must raise.
    node->Add("taken", com::zustring("text"), false);
    meta::ChunkSerializator store(node, true);
    int number = 1;
    EXPECT_THROW(store.Serialize(number, "taken"), rtl::SerializeException);

    meta::ChunkSerializator load(node, false);
    EXPECT_THROW(load.Serialize(number, "missing"), rtl::SerializeException);
    mt::Vector3 vector{1, 2, 3};
    EXPECT_THROW(load.Serialize(vector, "missing"), rtl::SerializeException);
    // The failed reads left the caller's value as it was.
    EXPECT_EQ(number, 1);

    // Looking for a missing node gives a placeholder rather than a usable node, and storing into
    // it must raise instead of losing the value silently.
    meta::ChunkSerializator onPlaceholder(node->findNode("none"), true);
    EXPECT_THROW(onPlaceholder.Serialize(number, "x"), rtl::SerializeException);
}

using BinarySerializatorTest = zurtl_test::ScratchDiskTest;

TEST_F(BinarySerializatorTest, WritesRawBytesInCallOrderAndReadsThemBack) {
    {
        // The archive works with this caller-owned header buffer, so the buffer is declared first
        // and outlives it.
        char descriptor[io::RawArchive::kHeaderSize] = {};
        io::RawArchive out(descriptor, &disk_, "fields.bin", io::StreamModes::kWrite, 0, io::kDispositionFromMode);
        meta::BinarySerializator store(out);
        EXPECT_TRUE(store.IsStoring());
        EXPECT_EQ(store.UsesNames(), 0u);
        bool flag = true;
        int count = 0x01020304;
        float speed = 1.0f;
        com::zustring title = "abc";
        mt::Vector3 position{1, 2, 3};
        // A 64-bit integer writes no bytes. The matching read is left out below, and the string
        // still follows the float directly.
        std::int64_t ignored = 5;
        store.Serialize(flag, "");
        store.Serialize(count, "");
        store.Serialize(speed, "");
        store.Serialize(ignored, "");
        store.Serialize(title, "");
        store.Serialize(position, "");
        // Written out before the scope closes the archive, because the file is read again right
        // afterwards.
        out.Flush();
    }
    const std::string bytes =
        zurtl_test::ReadWholeFile(folder_.path() / "fields.bin").substr(io::RawArchive::kHeaderSize);
    // 1 byte for the flag, 4 for the count, 4 for the speed, 4 + 3 for the string and 12 for the
    // vector make 28.
    ASSERT_EQ(bytes.size(), 28u);
    const float one = 1.0f;
    const mt::Vector3 position{1, 2, 3};
    // Integers are stored low byte first, and the string as a 32-bit length followed by its
    // characters without a terminator. The explicit lengths 5 and 7 are needed because a literal
    // with zero bytes would otherwise be cut short.
    std::string expected = std::string("\x01\x04\x03\x02\x01", 5) +
                           std::string(reinterpret_cast<const char*>(&one), 4) + std::string("\x03\0\0\0abc", 7) +
                           std::string(reinterpret_cast<const char*>(&position), 12);
    EXPECT_EQ(bytes, expected);

    char descriptor[io::RawArchive::kHeaderSize] = {};
    io::RawArchive in(descriptor, &disk_, "fields.bin", io::StreamModes::kRead, 0, io::kDispositionFromMode);
    meta::BinarySerializator load(in);
    EXPECT_FALSE(load.IsStoring());
    bool flag = false;
    int count = 0;
    float speed = 0;
    com::zustring title;
    mt::Vector3 read{0, 0, 0};
    // Reads must follow the order of the writes, since nothing in the data tells one field from
    // another.
    load.Serialize(flag, "");
    load.Serialize(count, "");
    load.Serialize(speed, "");
    load.Serialize(title, "");
    load.Serialize(read, "");
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, 0x01020304);
    EXPECT_EQ(speed, 1.0f);
    EXPECT_EQ(std::string(title), "abc");
    EXPECT_EQ(read.z, 3.0f);
    // All 28 bytes are used up, so one more read runs past the end and must raise.
    EXPECT_THROW(load.Serialize(count, ""), readError);
}

TEST_F(BinarySerializatorTest, RefusesAStringLongerThanTheLimit) {
    // The limit itself, 500,000,000, is still accepted; one more is a size error.
    const struct {
        std::uint32_t length;
        bool sizeError;
    } cases[] = {{500'000'001u, true}, {500'000'000u, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string file(io::RawArchive::kHeaderSize, '\0');
        // The header's first eight bytes are set by hand so that the archive opens; the length 8
        // keeps the zero bytes of the literal.
        file.replace(0, 8, std::string("bar \x01\0\0\0", 8));
        // The length field promises hundreds of millions of characters, but just two follow.
        file += std::string(reinterpret_cast<const char*>(&c.length), 4) + "xy";
        zurtl_test::WriteWholeFile(folder_.path() / "long.bin", file);
        char descriptor[io::RawArchive::kHeaderSize] = {};
        io::RawArchive in(descriptor, &disk_, "long.bin", io::StreamModes::kRead, 0, io::kDispositionFromMode);
        meta::BinarySerializator load(in);
        com::zustring title = "kept";
        // The accepted length is still more than the file holds: a read error, raised before anything is allocated.
        if (c.sizeError) {
            EXPECT_THROW(load.Serialize(title, ""), io::RawArchive::ArchiveSizeError);
        } else {
            EXPECT_THROW(load.Serialize(title, ""), readError);
        }
        // The string must keep its old value whichever of the two errors was raised.
        EXPECT_EQ(std::string(title), "kept");
    }
}

class LuaSerializatorTest : public zurtl_test::SeniorTest {};

TEST_F(LuaSerializatorTest, StoresIntoMadeSubtablesAndReadsBackLeavingMissingFields) {
    Run("obj = {}");
    lua::DynamicTableLink link("obj");
    // Neither "a" nor "b" exists in obj yet, so storing has to create both tables on the way.
    const com::zustring path = "a.b";
    Sample written = Filled();
    meta::LuaSerializator store(&link, path, true);
    written.Serialize(store);
    Run("probe(obj.a.b.f_speed, obj.a.b.s_title, obj.a.b.b_flag, obj.a.b.u_mask, obj.a.b.v_position.z, obj.a.b.big)");
    // The mask appears as 4026531841, which is 0xF0000001 unsigned, and the 64-bit field was not
    // stored, hence nil.
    EXPECT_EQ(TakeProbed(), (std::vector<std::string>{"2.5", "abc", "true", "4026531841", "5", "nil"}));

    Sample read;
    meta::LuaSerializator load(&link, path, false);
    read.Serialize(load);
    // Lua numbers keep double precision, so the ratio returns as exactly 0.1, unlike in the chunk
    // test.
    ExpectMovedFields(read, written, 0.1);

    // A field the table lacks, or a path that leads nowhere, leaves the value.
    int kept = 3;
    load.Serialize(kept, "i_missing");
    const com::zustring nowhere = "a.nothing";
    meta::LuaSerializator lost(&link, nowhere, false);
    // i_count exists under "a.b" but not under this path, so the value 3 stays and no error is
    // raised. Chunks raise for a missing field instead.
    lost.Serialize(kept, "i_count");
    EXPECT_EQ(kept, 3);

    // The empty path is the link's own table.
    const com::zustring top;
    meta::LuaSerializator atTop(&link, top, true);
    atTop.Serialize(kept, "i_top");
    Run("probe(obj.i_top)");
    EXPECT_EQ(TakeProbed(), (std::vector<std::string>{"3"}));
    // Each call must take its own values off the Lua stack again; anything left behind would pile
    // up over many calls.
    EXPECT_EQ(lua_gettop(state()), 0);
}

TEST_F(LuaSerializatorTest, EnumeratesFieldsTypedByPrefixOrByValue) {
    Run("obj = { f_speed = 1, name = 'n', flag = true, sub = {}, v_pos = {x = 1}, s_count = 4 }");
    lua::DynamicTableLink link("obj");
    // Starts with three blank items to show that earlier contents are replaced, not added to: five
    // entries are expected, not eight.
    std::vector<meta::LuaTableItem> items(3);
    meta::EnumerateLuaTable(items, &link, "");
    std::vector<std::string> found;
    for (const auto& item : items) {
        found.push_back(std::string(item.key) + ":" + std::string(item.prefix) + ":" + std::string(item.name) + ":" +
                        std::to_string(item.type->type));
    }
    // Lua visits table keys in no fixed order, so the results are sorted before the comparison.
    std::sort(found.begin(), found.end());
    // A known prefix decides the type even against the value: s_count holds the number 4 but gets
    // 11, the same type as the text in name. Without a prefix the value decides, as for flag. The
    // plain subtable sub is left out, whereas v_pos is listed because its prefix marks it as a
    // vector.
    EXPECT_EQ(found, (std::vector<std::string>{"f_speed:f:speed:9", "flag::flag:1", "name::name:11",
                                               "s_count:s:count:11", "v_pos:v:pos:13"}));
}

TEST(LuaTableFields, ReportsAFieldThatFailedToMove) {
    zurtl_test::CapturedOutputs outputs;
    // The flag selects the direction named in the message: true for properties to the Lua table,
    // false for the way back.
    meta::ReportSerializeTableError("Lamp", true, "f_speed", "no table");
    meta::ReportSerializeTableError("Lamp", false, "s_name", "bad value");
    EXPECT_EQ(outputs.Errors(), "Lamp: serializing of field 'f_speed' from properties to LUA table failed due to: no "
                                "table\nLamp: serializing of field 's_name' from LUA table to properties failed due "
                                "to: bad value\n");
}

} // namespace
