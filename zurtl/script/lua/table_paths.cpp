#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/table_links.h>

#include <string_view>

namespace lua {
namespace {

namespace api = platform::lua;

// Calls `visit` with each part of a dotted path; stops when it returns false.
template <typename Visit>
bool ForEachPart(std::string_view path, Visit visit) {
    for (;;) {
        const auto dot = path.find('.');
        if (!visit(path.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        path.remove_prefix(dot + 1);
    }
}

void ReportProtectedFailure(lua_State* state) { *rtl::g_pError << "LUA: " << api::ErrorText(state).c_str() << endl; }

// With a table at the top: pushes table[part], read as a script reads it. A failed read reports and gives nil.
void GetPart(lua_State* state, std::string_view part) {
    api::PushLString(state, part.data(), part.size());
    if (api::GetTableProtected(state, -2) != api::kOk) {
        ReportProtectedFailure(state);
        api::SetTop(state, -2);
        api::PushNil(state);
    }
}

// With [table, value] at the top: stores the value under `part`, keeping both on the stack; false when it failed.
bool SetPart(lua_State* state, std::string_view part) {
    api::PushLString(state, part.data(), part.size());
    api::PushValue(state, -2);
    if (api::SetTableProtected(state, -4) == api::kOk) return true;
    ReportProtectedFailure(state);
    api::SetTop(state, -2);
    return false;
}

// Replaces the table at the top by its field `part`, made when it is nil; false (with the message of `report`)
// and nothing left when the field holds something else.
template <typename Report>
bool StepOrMake(lua_State* state, std::string_view part, Report report) {
    GetPart(state, part);
    if (api::Type(state, -1) == api::kNil) {
        api::SetTop(state, -2);
        api::NewTable(state);
        if (!SetPart(state, part)) {
            api::SetTop(state, -3);
            return false;
        }
    } else if (api::Type(state, -1) != api::kTable) {
        report(part);
        api::SetTop(state, -3);
        return false;
    }
    api::Remove(state, -2);
    return true;
}

std::string_view FirstPart(std::string_view path) { return path.substr(0, path.find('.')); }

// The path after its first part, or nothing.
bool RestOfPath(std::string_view path, com::zustring& rest) {
    const auto dot = path.find('.');
    if (dot == std::string_view::npos) return false;
    rest = com::zustring(path.data() + dot + 1, path.data() + path.size());
    return true;
}

} // namespace

bool FindSubtable(lua_State* state, const com::zustring& path) {
    if (path.empty()) return true;
    return ForEachPart(path, [state](std::string_view part) {
        GetPart(state, part);
        if (api::Type(state, -1) != api::kTable) {
            api::SetTop(state, -3);
            return false;
        }
        api::Remove(state, -2);
        return true;
    });
}

bool PrepareSubtablePath(lua_State* state, const com::zustring& path) {
    return ForEachPart(path, [state, &path](std::string_view part) {
        return StepOrMake(state, part, [&path](std::string_view name) {
            *rtl::g_pError << "LUA: Can't prepare the table ^2" << path << "^2 - an object named ^6"
                           << com::zustring(name.data(), name.data() + name.size()).c_str()
                           << "already exists but it's type is not a table." << endl;
        });
    });
}

bool FindTablePath(lua_State* state, const com::zustring& path) {
    api::PushValue(state, api::kGlobalsIndex);
    GetPart(state, FirstPart(path));
    api::Remove(state, -2);
    if (api::Type(state, -1) != api::kTable) {
        api::SetTop(state, -2);
        return false;
    }
    com::zustring rest;
    return !RestOfPath(path, rest) || FindSubtable(state, rest);
}

bool PrepareTableLinkPath(lua_State* state, const com::zustring& path) {
    api::PushValue(state, api::kGlobalsIndex);
    const bool made = StepOrMake(state, FirstPart(path), [&path](std::string_view name) {
        *rtl::g_pError << "LUA: Can't prepare the table link ^2" << path << "^1 - an object named ^6"
                       << com::zustring(name.data(), name.data() + name.size()).c_str()
                       << "^1already exists but it's type is not a table." << endl;
    });
    if (!made) return false;
    com::zustring rest;
    return !RestOfPath(path, rest) || PrepareSubtablePath(state, rest);
}

void TableSet(lua_State* state) {
    if (api::SetTableProtected(state, -3) != api::kOk) {
        ReportProtectedFailure(state);
        api::SetTop(state, -2);
    }
    api::SetTop(state, -2);
}

void TableGet(lua_State* state) {
    if (api::GetTableProtected(state, -2) != api::kOk) {
        ReportProtectedFailure(state);
        api::SetTop(state, -2);
        api::PushNil(state);
    }
}

bool ValuePresent(lua_State* state, int index) { return api::Type(state, index) != api::kNil; }

} // namespace lua
