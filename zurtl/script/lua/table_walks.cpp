#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/internal/table_walks.h>
#include <zurtl/script/lua/table_links.h>

#include <algorithm>
#include <vector>

namespace lua {
namespace {

namespace api = platform::lua;

// Stack room one level of the copy needs: the copy, a key, a value and a key pushed again.
constexpr int kStackPerLevel = 4;

bool CopyLevel(lua_State* state, std::vector<const void*>& path) {
    const void* identity = api::ToPointer(state, -1);
    if (path.size() >= static_cast<std::size_t>(TableLinkBase::kMaxTableDepth) ||
        std::find(path.begin(), path.end(), identity) != path.end() || !api::CheckStack(state, kStackPerLevel)) {
        return false;
    }
    path.push_back(identity);
    const int source = api::GetTop(state);
    api::NewTable(state);
    const int copy = source + 1;
    api::PushNil(state);
    while (api::Next(state, source)) {
        if (api::Type(state, -1) == api::kTable && !CopyLevel(state, path)) {
            api::SetTop(state, source);
            return false;
        }
        api::PushValue(state, -2);
        api::Insert(state, -2);
        api::RawSet(state, copy);
    }
    api::Remove(state, source);
    path.pop_back();
    return true;
}

} // namespace

bool CopyTableDeep(lua_State* state) {
    std::vector<const void*> path;
    return CopyLevel(state, path);
}

void MergeTemplate(lua_State* state) {
    const int object = api::GetTop(state) - 1;
    const int source = object + 1;
    api::PushNil(state);
    while (api::Next(state, source)) {
        const int kind = api::Type(state, -1);
        bool copy = kind == api::kFunction;
        if (kind != api::kTable && kind != api::kFunction) {
            // Read as a script would: a name that the object's class offers counts as present.
            api::PushValue(state, -2);
            copy = api::GetTableProtected(state, object) == api::kOk && api::Type(state, -1) == api::kNil;
            api::SetTop(state, -2);
        }
        if (copy) {
            api::PushValue(state, -2);
            api::PushValue(state, -2);
            api::RawSet(state, object);
        }
        api::SetTop(state, -2);
    }
}

} // namespace lua
