#include <zurtl/console/variables/bb_var.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/script/lua/lua_cache.h>
#include <zurtl/script/lua/script_machine.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The interpreter's own compiled form of a text, made without the library.
std::string Compiled(const std::string& text, const std::string& chunkName) {
    lua_State* state = luaL_newstate();
    EXPECT_EQ(luaL_loadbuffer(state, text.data(), text.size(), chunkName.c_str()), 0);
    std::string chunk;
    lua_dump(
        state,
        [](lua_State*, const void* data, std::size_t size, void* user) {
            static_cast<std::string*>(user)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &chunk);
    lua_close(state);
    return chunk;
}

std::string Word(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::uint32_t Crc(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A cache file as builds before the stamps wrote it: signature, chunk and the list of files with their times.
std::string UnstampedCacheFile(const std::string& chunk, const std::string& name) {
    return std::string("Lua\0", 4) + Word(static_cast<std::uint32_t>(chunk.size())) + chunk +
           Word(static_cast<std::uint32_t>(name.size())) + name + Word(0) + Word(0);
}

class LuaCacheTest : public zurtl_test::ScratchDiskTest {
protected:
    void Script(const std::string& name, const std::string& text) {
        zurtl_test::WriteWholeFile(folder_.path() / name, text);
    }
    fs::path CacheFile(const std::string& name) const { return folder_.path() / "cache" / name; }
    std::string Get(ZuFileManager& manager, const char* name) { return lua::LuaCache(&manager).Get(name).c_str(); }
    std::string Bytes(ZuFileManager& manager, const char* name) {
        const com::zustring bytes = lua::LuaCache(&manager).Get(name);
        return std::string(bytes.data(), bytes.length());
    }

    // A pack manager over the scratch folder (also the current folder) whose writes go to the failing disk.
    class FailingPackManager : public ZuPackFileManager {
    public:
        FailingPackManager(const char* folder, zurtl_test::FailingFileManager& disk)
            : ZuPackFileManager(folder), disk_(disk) {}
        ZuFile* FileOpen(const ZuFileName& name, unsigned mode, const char* tag) override {
            if ((mode & kAccessBits) == kRead) return ZuPackFileManager::FileOpen(name, mode, tag);
            return disk_.FileOpen(name, mode, tag);
        }

    private:
        zurtl_test::FailingFileManager& disk_;
    };

    zurtl_test::CapturedOutputs outputs_;
    ZuPackFileManager pack_{folder_.path().c_str()};
    ZuPlaneFileManager plane_;
};

TEST_F(LuaCacheTest, PreprocessesFromADiskManagerOrAtDesignTime) {
    Script("macro.lua", "#define GREETING 'hello'\nx = GREETING\n");
    EXPECT_EQ(Get(plane_, "macro.lua"), "\nx = 'hello'\n");
    lua::Define("DESIGN_TIME", "");
    EXPECT_EQ(Get(pack_, "macro.lua"), "\nx = 'hello'\n");
    lua::Undef("DESIGN_TIME");
    EXPECT_FALSE(fs::exists(folder_.path() / "cache"));
    EXPECT_EQ(Bytes(pack_, "macro.lua").substr(0, 4), "\x1bLua");
}

TEST_F(LuaCacheTest, BuildsTheCacheFileOnceAndKeepsUsingIt) {
    Script("inc/b.h", "#define B 2\n");
    Script("inc/a.h", "#define A 1\n");
    const std::string text = "#include \"inc/b.h\"\n#include \"inc/a.h\"\nx = A + B\n";
    Script("main.lua", text);
    const std::string chunk = Bytes(pack_, "main.lua");
    const std::string chunkName = "@" + (fs::current_path() / "main.lua").string();
    std::string backslashed = chunkName;
    for (char& c : backslashed) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(chunk, Compiled("\n\nx = 1 + 2\n", backslashed));

    // The file: signature, length, chunk, then the script and its includes in name order, each with its time; after
    // the list's end, the chunk's checksum and the size and checksum of each file.
    const std::string stored = zurtl_test::ReadWholeFile(CacheFile("main.luc"));
    const std::string head = std::string("Lua\0", 4) + Word(static_cast<std::uint32_t>(chunk.size())) + chunk;
    ASSERT_EQ(stored.substr(0, head.size()), head);
    std::string rest = stored.substr(head.size());
    // No defines: the checksum of no bytes.
    std::string stamps = "Sums" + Word(Crc(chunk)) + Word(0);
    for (const std::string name : {"main.lua", "inc/a.h", "inc/b.h"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rest.substr(0, 4 + name.size()), Word(static_cast<std::uint32_t>(name.size())) + name);
        rest = rest.substr(4 + name.size() + 4);
        const std::string source = zurtl_test::ReadWholeFile(folder_.path() / name);
        stamps += Word(static_cast<std::uint32_t>(source.size())) + Word(Crc(source));
    }
    EXPECT_EQ(rest, Word(0) + stamps);

    // Used again while its sources stay as they were: the file is not written anew.
    const auto written = fs::last_write_time(CacheFile("main.luc"));
    EXPECT_EQ(Bytes(pack_, "main.lua"), chunk);
    EXPECT_EQ(fs::last_write_time(CacheFile("main.luc")), written);
}

// A cache file serves only the script and includes it was built from, as they are now: a change of any of them,
// or a chunk that another source compiled to, is compiled again; the record's time alone does not decide.
TEST_F(LuaCacheTest, RebuildsWhenAnySourceNoLongerMatchesItsRecord) {
    Script("inc/n.h", "#define N 1\n");
    Script("stale.lua", "#include \"inc/n.h\"\nn = N\n");
    const std::string first = Bytes(pack_, "stale.lua");
    const auto sameTime = fs::last_write_time(folder_.path() / "inc/n.h");
    Script("inc/n.h", "#define N 2\n"); // same size, same time
    fs::last_write_time(folder_.path() / "inc/n.h", sameTime);
    const std::string second = Bytes(pack_, "stale.lua");
    EXPECT_NE(second, first);
    EXPECT_EQ(second, Bytes(pack_, "stale.lua"));
    // Other defines make other text of the same files.
    Script("defined.lua", "#ifdef LOUD\nv = 1\n#else\nv = 2\n#endif\n");
    const std::string quiet = Bytes(pack_, "defined.lua");
    lua::Define("LOUD", "");
    const std::string loud = Bytes(pack_, "defined.lua");
    lua::Undef("LOUD");
    EXPECT_NE(loud, quiet);
    EXPECT_EQ(Bytes(pack_, "defined.lua"), quiet);

    // A chunk of other source under the script's record, and a file of an older build, without stamps.
    const std::string stored = zurtl_test::ReadWholeFile(CacheFile("stale.luc"));
    const std::string other = Compiled("n = 666\n", "=other");
    const std::size_t chunkEnd = 8 + second.size();
    const std::string foreign[] = {
        std::string("Lua\0", 4) + Word(static_cast<std::uint32_t>(other.size())) + other + stored.substr(chunkEnd),
        UnstampedCacheFile(other, "stale.lua"),
    };
    for (const std::string& bytes : foreign) {
        zurtl_test::WriteWholeFile(CacheFile("stale.luc"), bytes);
        EXPECT_EQ(Bytes(pack_, "stale.lua"), second);
    }
}

// A pack may ship compiled scripts without their sources: such a chunk is used once its structure is sound.
TEST_F(LuaCacheTest, UsesAShippedChunkWithoutItsSourceOnceItsStructureIsSound) {
    const std::string chunk = Compiled("shipped = true\n", "=shipped");
    zurtl_test::WriteWholeFile(CacheFile("shipped.luc"), UnstampedCacheFile(chunk, "shipped.lua"));
    EXPECT_EQ(Bytes(pack_, "shipped.lua"), chunk);

    // The first constant count raised far beyond the file: refused before the interpreter makes room for it.
    std::string damaged = chunk;
    const std::size_t codeCount = 12 + 8 + std::string("=shipped").size() + 1 + 4 + 4 + 4;
    const std::uint32_t instructions = static_cast<unsigned char>(damaged[codeCount]);
    const std::size_t constantCount = codeCount + 4 + 4 * instructions;
    damaged.replace(constantCount, 4, Word(100000000));
    zurtl_test::WriteWholeFile(CacheFile("shipped.luc"), UnstampedCacheFile(damaged, "shipped.lua"));
    EXPECT_THROW(Get(pack_, "shipped.lua"), LuaCacheError);
    EXPECT_EQ(outputs_.TakeErrors(), "Script file <shipped.lua> or compiled <cache\\shipped.luc> not found.\n");
}

TEST_F(LuaCacheTest, RebuildsACacheFileThatIsDamaged) {
    Script("fresh.lua", "y = 1\n");
    const std::string good = Bytes(pack_, "fresh.lua");
    const std::string stored = zurtl_test::ReadWholeFile(CacheFile("fresh.luc"));
    const std::string oldVersion = std::string("\x1bLua\x50", 5) + std::string(20, '\0');
    const std::string damaged[] = {
        "Lux" + stored.substr(3),
        stored.substr(0, 20),
        std::string("Lua\0", 4) + Word(static_cast<std::uint32_t>(oldVersion.size())) + oldVersion + Word(0),
    };
    for (const std::string& bytes : damaged) {
        zurtl_test::WriteWholeFile(CacheFile("fresh.luc"), bytes);
        EXPECT_EQ(Bytes(pack_, "fresh.lua"), good);
        EXPECT_EQ(zurtl_test::ReadWholeFile(CacheFile("fresh.luc")), stored);
    }
}

TEST_F(LuaCacheTest, ReportsWhatCannotBeBuilt) {
    EXPECT_THROW(Get(pack_, "missing.lua"), LuaCacheError);
    EXPECT_EQ(outputs_.TakeErrors(), "Script file <missing.lua> or compiled <cache\\missing.luc> not found.\n");

    Script("loud.LUA", "x = 1\n");
    EXPECT_THROW(Get(pack_, "loud.LUA"), LuaCacheError);
    EXPECT_EQ(outputs_.TakeErrors(), "");

    Script("broken.lua", "x = = 1\n");
    EXPECT_THROW(Get(pack_, "broken.lua"), LuaCacheError);
    const std::string errors = outputs_.TakeErrors();
    EXPECT_EQ(errors.rfind("Can't compile <broken.lua>.\n", 0), 0u);
    EXPECT_NE(errors.find("broken.lua:1: unexpected symbol near '='\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(CacheFile("broken.luc")));
}

TEST_F(LuaCacheTest, AFailedRebuildKeepsTheOldCacheFileAndSaysSo) {
    FailingPackManager failing(folder_.path().c_str(), disk_);
    Script("kept.lua", "k = 1\n");
    const std::string chunk = Bytes(failing, "kept.lua");
    const std::string before = zurtl_test::ReadWholeFile(CacheFile("kept.luc"));
    Script("kept.lua", "k = 2222\n");
    lua::LuaCache cache(&failing);
    // The new file is at least as long as the old one, so every budget short of the old size cuts it.
    for (unsigned budget = 0; budget < before.size(); ++budget) {
        SCOPED_TRACE(budget);
        disk_.FailWritesAfter(budget);
        EXPECT_THROW(cache.Precompile("kept.lua"), LuaCacheError);
        EXPECT_EQ(outputs_.TakeErrors(), "Can't save compiled <cache\\kept.luc>.\n");
        EXPECT_EQ(zurtl_test::ReadWholeFile(CacheFile("kept.luc")), before);
        EXPECT_EQ(zurtl_test::FolderEntries(folder_.path() / "cache"), std::vector<std::string>{"kept.luc"});
        EXPECT_EQ(disk_.OpenFiles(), 0);
    }
    disk_.Heal();
    cache.Precompile("kept.lua");
    EXPECT_NE(Bytes(failing, "kept.lua"), chunk);
}

TEST_F(LuaCacheTest, WritesThePreprocessedCopyWhenAsked) {
    rtl::ZuBBVar writeCopies("lua_writePreprocessedFiles", true);
    writeCopies.Set("1");
    Script("copied.lua", "#define V 5\nv = V\n");
    Get(plane_, "copied.lua");
    EXPECT_FALSE(fs::exists(CacheFile("copied.lub")));
    Get(pack_, "copied.lua");
    EXPECT_EQ(zurtl_test::ReadWholeFile(CacheFile("copied.lub")), "\nv = 5\n");
    writeCopies.Set("0");
}

} // namespace
