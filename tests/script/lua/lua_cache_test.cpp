#include <zurtl/console/variables/bb_var.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/script/lua/lua_cache.h>
#include <zurtl/script/lua/script_machine.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>
#include <lua.hpp>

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

    // The file: signature, length, chunk, then the script and its includes in name order, each with its time.
    const std::string stored = zurtl_test::ReadWholeFile(CacheFile("main.luc"));
    const std::string head = std::string("Lua\0", 4) + Word(static_cast<std::uint32_t>(chunk.size())) + chunk;
    ASSERT_EQ(stored.substr(0, head.size()), head);
    std::string rest = stored.substr(head.size());
    for (const std::string name : {"main.lua", "inc/a.h", "inc/b.h"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(rest.substr(0, 4 + name.size()), Word(static_cast<std::uint32_t>(name.size())) + name);
        rest = rest.substr(4 + name.size() + 4);
    }
    EXPECT_EQ(rest, Word(0));

    // Cache files are not checked against their sources.
    Script("main.lua", "x = 99\n");
    EXPECT_EQ(Bytes(pack_, "main.lua"), chunk);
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
