// Every one-byte change and every truncation of a real cache file, loaded in a child process under a memory limit:
// the cache must refuse the file and compile the script again, or hand out a chunk that runs as the script does,
// and never let a damaged count make the interpreter's loader take memory that the file does not justify, also
// where the compiled file is all there is.

#include <zurtl/files/pack_file_manager.h>
#include <zurtl/script/lua/lua_cache.h>

#include <tests/support/child_process.h>
#include <tests/support/disk_files.h>
#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kDamageVariable = "ZURTL_DAMAGED_SCRIPT_CACHE";
constexpr const char* kScriptName = "damaged.lua";
constexpr const char* kCacheName = "cache/damaged.luc";
// Strings, numbers, booleans and nil as constants, locals, an upvalue and nested functions: every part of a chunk.
constexpr const char* kScript = "local greeting = 'hello'\n"
                                "local function make(n)\n"
                                "  local count = n\n"
                                "  return function(step) count = count + step return count end\n"
                                "end\n"
                                "local add = make(40)\n"
                                "result = greeting .. ' ' .. add(2) .. ' ' .. tostring(true) .. ' ' .. "
                                "tostring(nil) .. ' ' .. 1.5\n";
// The address space a child may add to what it uses at the start; the memory it may touch beyond that, more under
// the address sanitizer, which holds freed blocks back for a while.
constexpr rlim_t kSpareAddressSpace = rlim_t{1} << 30;
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSpareResidentKilobytes = 768 * 1024;
#else
constexpr long kSpareResidentKilobytes = 128 * 1024;
#endif

// The kilobytes of a field of /proc/self/status ("VmHWM", "VmSize").
long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::char_traits<char>::length(field) + 1);
    return 0;
}

// What the bytes (source or compiled) leave in the global `result` when run in a bare state, or why they did not.
std::string RunResult(const std::string& bytes) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    std::string result;
    if (luaL_loadbuffer(state, bytes.data(), bytes.size(), "=damaged") != 0 || lua_pcall(state, 0, 0, 0) != 0) {
        result = std::string("failed: ") + lua_tostring(state, -1);
    } else {
        lua_getglobal(state, "result");
        const char* text = lua_tostring(state, -1);
        result = text ? text : "no result";
    }
    lua_close(state);
    return result;
}

// The child: each damaged form of the good cache file in turn, under the memory limit; one line per case that went
// wrong, then the memory it touched.
int LoadDamagedCacheFilesIfAsked() {
    if (!std::getenv(kDamageVariable)) return 0;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlim_t limit = static_cast<rlim_t>(StatusKilobytes("VmSize:")) * 1024 + kSpareAddressSpace;
    const rlimit addressSpace{limit, limit};
    setrlimit(RLIMIT_AS, &addressSpace);
#endif
    const long residentBefore = StatusKilobytes("VmHWM:");
    const std::string good = zurtl_test::ReadWholeFile(kCacheName);
    const std::string expected = RunResult(kScript);
    ZuPackFileManager pack(fs::current_path().c_str());
    int wrong = 0;
    const auto tryBytes = [&](const std::string& bytes, const std::string& what) {
        zurtl_test::WriteWholeFile(kCacheName, bytes);
        std::string got;
        try {
            const com::zustring chunk = lua::LuaCache(&pack).Get(kScriptName);
            got = RunResult(std::string(chunk.data(), chunk.length()));
        } catch (const LuaCacheError&) { got = "refused without a rebuild"; }
        if (got != expected && ++wrong <= 20) std::printf("WRONG %s: %s\n", what.c_str(), got.c_str());
    };
    const auto everyDamage = [](const std::string& file, const auto& tryDamaged) {
        for (std::size_t at = 0; at < file.size(); ++at) {
            for (const unsigned char flip : {0xFF, 0x40, 0x01}) {
                std::string bytes = file;
                bytes[at] = static_cast<char>(bytes[at] ^ flip);
                tryDamaged(bytes, "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
            }
            tryDamaged(file.substr(0, at), "cut at " + std::to_string(at));
        }
    };
    everyDamage(good, tryBytes);

    // A pack that ships the compiled file alone, in the form without stamps: nothing to compare the chunk with,
    // so the cache may hand out a changed one, but a damaged count must still be refused before the interpreter's
    // loader makes room for it.
    std::remove(kScriptName);
    const std::uint32_t chunkLength = static_cast<unsigned char>(good[4]) | static_cast<unsigned char>(good[5]) << 8 |
                                      static_cast<unsigned char>(good[6]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<unsigned char>(good[7])) << 24;
    const std::string shipped = good.substr(0, 8 + chunkLength) + std::string(4, '\0');
    everyDamage(shipped, [&](const std::string& bytes, const std::string&) {
        zurtl_test::WriteWholeFile(kCacheName, bytes);
        try {
            (void)lua::LuaCache(&pack).Get(kScriptName);
        } catch (const LuaCacheError&) {}
    });
    std::printf("%zu cases, %d wrong\nTOUCHED %ld\n", (good.size() + shipped.size()) * 4, wrong,
                StatusKilobytes("VmHWM:") - residentBefore);
    std::fflush(stdout);
    std::_Exit(0);
}

const int g_damagedCacheFiles = LoadDamagedCacheFilesIfAsked();

TEST(LuaCacheDamage, EveryChangedByteAndCutIsRebuiltOrRunsAsTheScript) {
    const zurtl_test::TempUserFolder folder;
    zurtl_test::WriteWholeFile(folder.path() / kScriptName, kScript);
    {
        const zurtl_test::CurrentFolder current(folder.path());
        ZuPackFileManager pack(folder.path().c_str());
        (void)lua::LuaCache(&pack).Get(kScriptName);
    }
    ASSERT_TRUE(fs::exists(folder.path() / kCacheName));
    const zurtl_test::ChildOutcome outcome = zurtl_test::RunThisProgramAgain(kDamageVariable, "1", folder.path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(outcome.output.find("WRONG "), std::string::npos) << outcome.output;
    const std::size_t touched = outcome.output.find("TOUCHED ");
    ASSERT_NE(touched, std::string::npos) << outcome.output;
    EXPECT_LT(std::atol(outcome.output.c_str() + touched + 8), kSpareResidentKilobytes) << outcome.output;
}

} // namespace
