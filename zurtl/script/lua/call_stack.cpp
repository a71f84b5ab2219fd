/*
 * Renders the active frames of a Lua state as text, innermost first with one line each, and prints
 * that text as a warning.
 */
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/script_machine.h>

#include <string>

namespace lua {

namespace api = platform::lua;

com::zustring GetCallStackText(lua_State* state) {
    std::string text = "LUA Call stack: \n";
    api::FrameInfo frame;
    for (int level = 0; api::GetFrameInfo(state, level, frame); ++level) {
        // A current line of -1 means that Lua has none for the frame, as with native functions.
        text += frame.nameWhat + " " + frame.what + " " + (frame.name.empty() ? "<no name>" : frame.name) + " - " +
                frame.shortSource + ", line " +
                (frame.currentLine == -1 ? std::string("<unknown>") : std::to_string(frame.currentLine)) + "\n";
    }
    return com::zustring(text.data(), text.data() + text.size());
}

void PrintCallStack(lua_State* state) { rtl::g_pWarning->Printf("%s", GetCallStackText(state).c_str()); }

} // namespace lua
