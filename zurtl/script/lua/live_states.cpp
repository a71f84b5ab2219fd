#include <zurtl/script/lua/internal/live_states.h>

#include <algorithm>
#include <vector>

namespace lua {
namespace {

// Kept for the whole process: a state may close while the library unloads.
std::vector<lua_State*>& States() {
    static auto* states = new std::vector<lua_State*>;
    return *states;
}

} // namespace

void NoteStateOpened(lua_State* state) { States().push_back(state); }

void NoteStateClosed(lua_State* state) { std::erase(States(), state); }

bool IsLiveState(lua_State* state) {
    return state && std::find(States().begin(), States().end(), state) != States().end();
}

} // namespace lua
