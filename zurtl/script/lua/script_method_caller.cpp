/*
 * Ties a native unit to its script table and, once attached, to a chassis: a table link that takes
 * over the unit's calls. MakeWeakRef sets the state and the table first; PrepareCall then readies
 * a handler and MakeCall runs it, both going through the chassis when there is one and through the
 * unit's own table otherwise. Unit and chassis hold plain pointers to each other, so the
 * destructor of either one clears the other's.
 */
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/internal/attach_unit.h>
#include <zurtl/script/lua/internal/live_states.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/table_links.h>
#include <zurtl/script/lua/weak_objects.h>

namespace lua {
namespace {

namespace api = platform::lua;

// The light userdata under `key` of the table at `index`, or null.
void* MarkOf(lua_State* state, int index, void* key) {
    // A raw get is only defined on a table, so other values leave here.
    if (api::Type(state, index) != api::kTable) return nullptr;
    api::PushLightUserdata(state, key);
    // The pushed key shifts relative positions by one, so `index` must be positive; the callers
    // pass 1 and 2.
    api::RawGet(state, index);
    void* mark = api::Type(state, -1) == api::kLightUserdata ? api::ToUserdata(state, -1) : nullptr;
    api::SetTop(state, -2);
    return mark;
}

void RefuseAttach(lua_State* state, const char* message) {
    *rtl::g_pError << message << endl;
    PrintCallStack(state);
}

} // namespace

// Expects the unit's table on top of the stack. The mark written here is what AttachUnitFunction
// later reads to get from the table back to the unit.
void MakeWeakRef(lua_State* state, ScriptMethodCaller* caller) {
    caller->SetLuaState(state);
    api::PushLightUserdata(state, UnitKey());
    api::PushLightUserdata(state, caller);
    api::RawSet(state, -3);
    StoreWeakObject(state, caller);
}

ScriptMethodCaller::~ScriptMethodCaller() {
    if (m_chassis) m_chassis->UnAttachUnit(this);
    // A table that outlives its unit must not name it.
    if (!IsLiveState(m_state) || !GetWeakObject(m_state, this)) return;
    // The lookup above has left the table on the stack; the last SetTop pops it.
    api::PushLightUserdata(m_state, UnitKey());
    api::PushNil(m_state);
    api::RawSet(m_state, -3);
    api::SetTop(m_state, -2);
    RemoveWeakObject(m_state, this);
}

bool ScriptMethodCaller::PrepareCall(const com::zustring& name) {
    // The suffix lets units on one chassis have handlers of their own: "OnFire" with the suffix
    // "Left" looks for "OnFireLeft".
    if (m_chassis) return m_chassis->PrepareHandlerCall(name + m_suffix);
    return IsLiveState(m_state) && PrepareObjectMethodCall(m_state, this, name);
}

void ScriptMethodCaller::MakeCall(int argumentCount) {
    // An attached unit's handler lives in the chassis's table, on the chassis's state.
    if (m_chassis) {
        m_chassis->MakeHandlerCall(argumentCount, 0);
    } else {
        MakePreparedCall(m_state, argumentCount, 0);
    }
}

void ScriptMethodCaller::HandleCallError(const com::zustring& name, const LuaError& error) {
    *rtl::g_pError << "Error encountered while executing script method " << name << "() Error message: " << endl
                   << error.what() << endl;
}

void ScriptMethodCaller::AttachToChassis(TableLinkBase* link, const com::zustring& suffix) {
    m_chassis = link;
    m_suffix = suffix;
}

// Clears only the unit's half. The chassis's destructor calls this while it walks its units, so it
// must not call back into the chassis.
void ScriptMethodCaller::UnAttachFromChassis() {
    m_suffix.clear();
    m_chassis = nullptr;
}

int AttachUnitFunction(lua_State* state) {
    auto* chassis = static_cast<TableLinkBase*>(MarkOf(state, 1, LinkKey()));
    if (!chassis) {
        RefuseAttach(state, "LUA: Failed to attach Unit to a chassis: incorrect 'self' passed.");
        return 0;
    }
    auto* unit = static_cast<ScriptMethodCaller*>(MarkOf(state, 2, UnitKey()));
    if (!unit) {
        RefuseAttach(state, "LUA: Failed to attach Unit to a chassis: valid unit expected");
        return 0;
    }
    if (unit->GetChassis()) {
        RefuseAttach(state, "Failed to attach unit to chassis - it is already attached one ");
        return 0;
    }
    // The chassis lists the unit first; a refusal thus leaves the unit's own fields as they were.
    if (!chassis->AttachUnit(unit)) {
        RefuseAttach(state, "Failed to attach unit to chassis. (it may already be attached here)");
        return 0;
    }
    unit->AttachToChassis(chassis, lua_values<com::zustring>::get(state, 3));
    return 0;
}

} // namespace lua
