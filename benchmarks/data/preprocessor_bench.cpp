#include <benchmarks/support/ratio_table.h>
#include <benchmarks/support/scratch_folder.h>
#include <zurtl/data/parsers/preprocessor.h>
#include <zurtl/files/plane_file_manager.h>

#include <benchmark/benchmark.h>

// The C++ build of Lua: its functions have C++ linkage, so the headers are included as they are.
#include <lauxlib.h>
#include <lua.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr const char* kPreprocess = "preprocessing 1 MB of script, against a budget: Lua compiling the result";
constexpr std::size_t kScriptBytes = 1024 * 1024;

ZURTL_BENCH_BASELINE(kPreprocess, 1.0);

// Definitions as a script's shared header has them: constants, nested function-like macros, a stringizer.
const char* const kDefinitions = "-- shared definitions\n"
                                 "#define LIMIT 100\n"
                                 "#define SCALE 0.5\n"
                                 "#define MIN(a, b) ((a) < (b) and (a) or (b))\n"
                                 "#define MAX(a, b) ((a) > (b) and (a) or (b))\n"
                                 "#define CLAMP(v, lo, hi) MIN(MAX(v, lo), hi)\n"
                                 "#define NAME(n) #n\n";

// One function of ordinary script: locals, calls, tables, strings, comments, a few macros.
std::string Function(int n) {
    const std::string id = std::to_string(n);
    return "-- function number " + id +
           "\n"
           "function M.update_" +
           id +
           "(self, dt, target)\n"
           "    local speed = CLAMP(self.speed + dt * 2, 0, LIMIT)\n"
           "    local dx, dy = target.x - self.x, target.y - self.y\n"
           "    if dx * dx + dy * dy > 25 then\n"
           "        self.x = self.x + dx * speed * SCALE -- move closer\n"
           "        self.y = self.y + dy * speed * SCALE\n"
           "    else\n"
           "        self.state = \"arrived at \" .. tostring(target.name)\n"
           "    end\n"
           "    --[[ keep the old values\n"
           "         for the replay ]]\n"
           "    self.history[#self.history + 1] = { x = self.x, y = self.y, tag = NAME(update_" +
           id +
           ") }\n"
           "    return self.state == 'idle' and 0 or speed\n"
           "end\n\n";
}

class ScriptFiles {
public:
    ScriptFiles() {
        std::ofstream(folder_.File("defs.lua")) << kDefinitions;
        // Included names go to the file manager as they stand, so the script names the header by its full path.
        std::string script = "#include \"" + folder_.File("defs.lua") + "\"\nlocal M = {}\n";
        for (int n = 0; script.size() < kScriptBytes; ++n) script += Function(n);
        std::ofstream(folder_.File("script.lua")) << script;
    }
    [[nodiscard]] std::string Main() const { return folder_.File("script.lua"); }

private:
    zurtl_bench::ScratchFolder folder_;
};

com::zustring PreprocessOnce(ZuPlaneFileManager& disk, const std::string& name) {
    const rtl::Preprocessor::MacroValues predefined = {{"DESIGN_TIME", "1"}};
    rtl::Preprocessor preprocessor(&disk, &predefined);
    return preprocessor.PreprocessFile(name.c_str());
}

void PreprocessOurs(benchmark::State& state) {
    const ScriptFiles files;
    ZuPlaneFileManager disk;
    for (auto _ : state) {
        com::zustring text = PreprocessOnce(disk, files.Main());
        benchmark::DoNotOptimize(text);
    }
}

// The peer compiles what the preprocessor made, as the script cache does next.
void PreprocessPeer(benchmark::State& state) {
    const ScriptFiles files;
    ZuPlaneFileManager disk;
    const com::zustring text = PreprocessOnce(disk, files.Main());
    lua_State* lua = luaL_newstate();
    for (auto _ : state) {
        if (luaL_loadbuffer(lua, text.data(), text.length(), "script.lua") != 0) {
            std::fprintf(stderr, "%s\n", lua_tostring(lua, -1));
            std::abort();
        }
        lua_pop(lua, 1);
        lua_gc(lua, LUA_GCCOLLECT, 0);
    }
    lua_close(lua);
}

} // namespace

BENCHMARK(PreprocessOurs)->Name(std::string(kPreprocess) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PreprocessPeer)->Name(std::string(kPreprocess) + "/peer")->Unit(benchmark::kMillisecond);
