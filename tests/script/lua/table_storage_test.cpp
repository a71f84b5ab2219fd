/*
 * Checks the byte form in which a link stores its table, by building the expected bytes by hand
 * and by feeding handmade bytes back. A table is a run of key and value pairs closed by the byte
 * 5, and each key or value starts with a tag: 0 nil, 1 table, 2 boolean, 3 number, 4 string. The
 * same Serialize call writes into an archive made empty and reads from one made over bytes.
 */
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/script/lua/table_links.h>

#include <tests/script/lua/senior_fixture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using zurtl_test::SeniorTest;
using Texts = std::vector<std::string>;

// Takes pointer and size, so zero bytes in the stored form are kept.
std::string Stored(io::MemArchive& archive) {
    return std::string(reinterpret_cast<const char*>(archive.GetBuffer()->Data()), archive.GetBuffer()->Size());
}

// Tag 4, the length in four bytes with the lowest first, then the characters without a terminator:
// "hi" becomes 04 02 00 00 00 68 69.
std::string Text(const std::string& text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    std::string bytes = "\x04";
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(length >> (8 * i));
    return bytes + text;
}

// Tag 3 and the eight bytes of the double as they lie in memory.
std::string Number(double value) {
    char bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    return "\x03" + std::string(bytes, sizeof bytes);
}

// Whether the stored table is these pairs, in some order (the walk's order is the table's own), and its end tag.
bool HoldsPairs(const std::string& stored, std::vector<std::string> pairs) {
    // next_permutation visits every order only when it starts from the sorted one. Three pairs
    // make at most 6 attempts.
    std::sort(pairs.begin(), pairs.end());
    do {
        std::string joined;
        for (const std::string& pair : pairs) joined += pair;
        if (joined + "\x05" == stored) return true;
    } while (std::next_permutation(pairs.begin(), pairs.end()));
    return false;
}

using TableStorageTest = SeniorTest;

TEST_F(TableStorageTest, WritesPairsOfTaggedKeysAndValues) {
    Run("saved = {a = true, b = 2.5, c = 'hi'}");
    lua::DynamicTableLink link("saved");
    io::MemArchive archive;
    link.Serialize(archive);
    const std::string a = Text("a") + std::string("\x02\x01", 2);
    const std::string b = Text("b") + Number(2.5);
    const std::string c = Text("c") + Text("hi");
    EXPECT_TRUE(HoldsPairs(Stored(archive), {a, b, c}));
    EXPECT_EQ(lua_gettop(state()), 0);
}

TEST_F(TableStorageTest, NestsTablesAndKeepsZeroBytes) {
    Run("saved = {t = {x = 1}, z = 'a\\0b'}");
    lua::DynamicTableLink link("saved");
    io::MemArchive out;
    link.Serialize(out);
    // A nested table has its own end byte, which comes before the next pair of the outer one.
    const std::string t = Text("t") + "\x01" + Text("x") + Number(1) + "\x05";
    const std::string z = Text("z") + Text(std::string("a\0b", 3));
    EXPECT_TRUE(HoldsPairs(Stored(out), {t, z}));

    // Reading merges into the table that is there: kept stays, z is overwritten and t is added.
    Run("saved = {kept = 1, z = 'old'}");
    io::MemArchive in(out.GetBuffer()->Data(), out.GetBuffer()->Size());
    link.Serialize(in);
    Run("probe(saved.kept, saved.t.x, saved.z == 'a\\0b')");
    EXPECT_EQ(TakeProbed(), (Texts{"1", "1", "true"}));

    Run("saved = {}");
    io::MemArchive empty;
    link.Serialize(empty);
    // An empty table is the end byte alone.
    EXPECT_EQ(Stored(empty), "\x05");
}

// Fields come back as assignments put them: a table that watches new fields sees them, and one whose watcher fails
// loses only that field.
TEST_F(TableStorageTest, ReadsFieldsBackThroughTheTablesOwnAssignment) {
    const std::string stored = Text("new") + Number(1) + Text("old") + Number(2) + Text("bad") + Number(3) + "\x05";
    // Lua calls __newindex only for keys that are absent. So new passes through it and becomes 1 *
    // 10, while old already exists and simply becomes 2.
    Run("seen = {}\n"
        "restored = setmetatable({old = 0}, {__newindex = function(t, k, v)\n"
        "  if k == 'bad' then error('refused') end\n"
        "  seen[#seen + 1] = k; rawset(t, k, v * 10) end})");
    lua::DynamicTableLink link("restored");
    io::MemArchive in(stored.data(), static_cast<unsigned>(stored.size()));
    link.Serialize(in);
    // rawget avoids any metamethod, and the single entry in seen confirms that old went past the
    // watcher.
    Run("probe(restored.new, restored.old, rawget(restored, 'bad'), #seen, seen[1])");
    EXPECT_EQ(TakeProbed(), (Texts{"10", "2", "nil", "1", "new"}));
    EXPECT_NE(outputs_.TakeErrors().find("LUA: A stored field could not be put back: "), std::string::npos);
    EXPECT_EQ(lua_gettop(state()), 0);
}

TEST_F(TableStorageTest, StoresFunctionsAsNilWithAMessage) {
    Run("saved = {f = print}");
    lua::DynamicTableLink link("saved");
    io::MemArchive out;
    link.Serialize(out);
    // The length 2 is given because the text starts with a zero byte, at which a plain literal
    // would end. The key is kept, with nil as its value.
    EXPECT_EQ(Stored(out), Text("f") + std::string("\x00\x05", 2));
    EXPECT_EQ(outputs_.TakeErrors(), "Error saving the LUA table. Unsupported type used.\n");
    io::MemArchive in(out.GetBuffer()->Data(), out.GetBuffer()->Size());
    link.Serialize(in);
    // Assigning the stored nil removes the field that still held print.
    Run("probe(saved.f)");
    EXPECT_EQ(TakeProbed(), Texts{"nil"});
}

TEST_F(TableStorageTest, RefusesCyclicTablesInsteadOfOverflowing) {
    // saved contains itself, while deep is not cyclic but 200 levels deep. Both must be refused,
    // the second because of its depth alone.
    Run("saved = {}; saved.inner = {outer = saved}; deep = {}; local t = deep; for i = 1, 200 do t.n = {}; t = t.n "
        "end");
    for (const char* path : {"saved", "deep"}) {
        SCOPED_TRACE(path);
        lua::DynamicTableLink link(path);
        io::MemArchive out;
        EXPECT_THROW(link.Serialize(out), ScriptCallError);
        EXPECT_EQ(lua_gettop(state()), 0);
    }
}

TEST_F(TableStorageTest, SkipsPairsWhoseKeyCannotBeRestoredAndStaysInStep) {
    const std::string nan = Number(std::numeric_limits<double>::quiet_NaN());
    // Nil and NaN cannot be keys in Lua, so their values are read and dropped. The value of the
    // table key must be consumed up to its own end byte; otherwise that byte would close the outer
    // table and ok would be lost.
    const std::string stored = std::string("\x00", 1) + Number(1) +               // nil key
                               nan + Number(2) +                                  // NaN key
                               "\x01" + "\x01" + Text("x") + Number(3) + "\x05" + // table key with a nested value
                               Text("ok") + Number(4) + "\x05";
    Run("restored = {}");
    lua::DynamicTableLink link("restored");
    io::MemArchive in(stored.data(), static_cast<unsigned>(stored.size()));
    link.Serialize(in);
    Run("local n = 0; for k in pairs(restored) do n = n + 1 end; probe(n, restored.ok)");
    EXPECT_EQ(TakeProbed(), (Texts{"1", "4"}));

    // In turn: an unknown tag, an end byte where a value belongs, a string that claims 2147483647
    // bytes with none following, and a key after which the data stops.
    for (const std::string& bad :
         {std::string("\x07"), Text("k") + "\x05", Text("k") + std::string("\x04\xff\xff\xff\x7f", 5), Text("k")}) {
        io::MemArchive damaged(bad.data(), static_cast<unsigned>(bad.size()));
        EXPECT_THROW(link.Serialize(damaged), ZuFileException);
        EXPECT_EQ(lua_gettop(state()), 0);
    }
}

TEST_F(TableStorageTest, MovesNothingWithoutATable) {
    lua::DynamicTableLink link("absent");
    const char stored[] = "\x05";
    io::MemArchive in(stored, 1);
    link.Serialize(in);
    char byte = 0;
    // The one byte can still be read, which shows that Serialize did not touch the archive.
    EXPECT_EQ(in.Read(&byte, 1), 1u);
}

} // namespace
