// Libraries written for Lua 5.1 by others, as Debian packages them, against the preprocessor that every script passes:
// what Lua compiles from the preprocessed text must be what it compiles from the file, and functions of the
// libraries must give the same results in the example host as in the stand-alone interpreter.

#include <zurtl/data/parsers/preprocessor.h>

#include <tests/support/disk_files.h>
#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryPackages[] = {"lua-dkjson", "lua-penlight", "lua-inspect"};

// The standard output of a shell command; empty when it cannot run.
std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

// Every Lua file that the packages install, each once (the folders of other Lua versions link to the same files).
std::vector<fs::path> LibraryFiles() {
    std::set<fs::path> files;
    for (const char* package : kLibraryPackages) {
        std::istringstream listing(CommandOutput(std::string("dpkg-query -L ") + package + " 2>/dev/null"));
        for (std::string line; std::getline(listing, line);) {
            const fs::path path(line);
            if (path.extension() == ".lua" && fs::is_regular_file(path)) files.insert(fs::canonical(path));
        }
    }
    return {files.begin(), files.end()};
}

int AppendChunk(lua_State*, const void* bytes, std::size_t size, void* chunk) {
    static_cast<std::string*>(chunk)->append(static_cast<const char*>(bytes), size);
    return 0;
}

// What Lua 5.1 compiles from `text`, debug information included; false with Lua's message when it does not compile.
bool Compile(const std::string& text, std::string& chunk) {
    lua_State* state = luaL_newstate();
    const bool compiled = luaL_loadbuffer(state, text.data(), text.size(), "=library") == 0;
    if (compiled)
        lua_dump(state, AppendChunk, &chunk);
    else
        chunk = lua_tostring(state, -1);
    lua_close(state);
    return compiled;
}

TEST(LuaLibraries, CompileToTheSameBytecodeThroughThePreprocessor) {
    const std::vector<fs::path> files = LibraryFiles();
    ASSERT_FALSE(files.empty()) << "the Lua libraries of tools/packages.sh are not installed";
    int compared = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string source = zurtl_test::ReadWholeFile(file);
        // Lua's file loader skips a first line that begins with '#'; the preprocessor leaves an empty line for it.
        std::string direct = source;
        if (!direct.empty() && direct[0] == '#') direct.insert(0, "--");
        std::string expected;
        if (!Compile(direct, expected)) continue; // not Lua 5.1
        rtl::Preprocessor preprocessor(nullptr, nullptr);
        const com::zustring text = preprocessor.PreprocessString(source.c_str());
        std::string chunk;
        ASSERT_TRUE(Compile(std::string(text.c_str(), text.length()), chunk)) << chunk;
        EXPECT_TRUE(chunk == expected) << "the preprocessed text compiles to other bytecode";
        ++compared;
    }
    EXPECT_GT(compared, 40);
}

#ifdef ZURTL_HOST_PROGRAM

// A script that takes a library in as the value of a function made of its text, and prints each result on a line
// of its own, through cprint in the host and io.write in the interpreter.
std::string LibraryScript(const char* libraryPath, const char* name, const char* calls) {
    return std::string("local function out(s) s = 'OUT:' .. tostring(s) .. '\\n' if cprint then cprint(s) else "
                       "io.write(s) end end\nlocal ") +
           name + " = (function(...)\n" + zurtl_test::ReadWholeFile(libraryPath) + "\nend)()\n" + calls;
}

// The lines that the script printed, from a run's whole output.
std::string PrintedLines(const std::string& output) {
    std::istringstream lines(output);
    std::string printed;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("OUT:", 0) == 0) printed += line + "\n";
    return printed;
}

TEST(LuaLibraries, RunInTheHostAsInTheInterpreter) {
    const struct {
        const char* path;
        const char* name;
        const char* calls;
    } cases[] = {
        {"/usr/share/lua/5.1/inspect.lua", "inspect",
         "out(inspect({1, 'two', {three = 3}, f = false}, {newline = ' '}))\nout(inspect._LICENSE)\n"},
        {"/usr/share/lua/5.1/dkjson.lua", "json",
         "out(json.encode({list = {1, 2.5, 'x\\ny'}, flag = true}, {keyorder = {'list', 'flag'}}))\n"
         "local v = json.decode('{\"a\": [1, {\"b\": null}], \"s\": \"\\\\u00e9\"}')\nout(#v.a .. ' ' .. v.s)\n"},
        {"/usr/share/lua/5.1/pl/lexer.lua", "lexer",
         "for t, v in lexer.lua('s = [==[\\n  #x ]] --\\n]==] --[=[ c\\n]=] n = 0x1F', {}, {}) do out(t .. '|' .. v) "
         "end\n"},
        {"/usr/share/lua/5.1/pl/url.lua", "url", "out(url.quote('a b&c/d', true))\nout(url.unquote('a%20b+c'))\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        zurtl_test::TempUserFolder folder;
        const fs::path script = folder.path() / "library.lua";
        zurtl_test::WriteWholeFile(script, LibraryScript(c.path, c.name, c.calls));
        const std::string expected =
            PrintedLines(CommandOutput("cd " + folder.path().string() + " && lua5.1 library.lua"));
        ASSERT_FALSE(expected.empty());
        const std::string host = CommandOutput("env -u DISPLAY " ZURTL_HOST_PROGRAM " --folder " +
                                               folder.path().string() + " 'lua_run \"library.lua\"' 2>&1");
        EXPECT_EQ(PrintedLines(host), expected) << host;
    }
}

#endif

} // namespace
