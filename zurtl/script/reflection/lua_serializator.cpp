/*
 * Moves one named field per call between a C++ value and a script table, by way of the Lua stack.
 * The overloads all forward to one template, which pushes the link's table, steps to the table at
 * the path, pushes the field name and then sets or gets the entry, depending on the direction
 * fixed at construction.
 */
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/table_links.h>
#include <zurtl/script/reflection/serializator.h>

#include <cstdint>

namespace meta {
namespace {

namespace api = platform::lua;

constexpr std::uint32_t kFindsFieldsByName = 1;
// The two stack slots a read leaves: the table and the value found in it.
constexpr int kReadSlots = 2;

// With the link's table at the top, replaces it by the table at `path`; an empty path is the link's table.
bool ToSubtable(lua_State* state, const com::zustring& path, bool make) {
    if (path.empty()) return true;
    return make ? lua::PrepareSubtablePath(state, path) : lua::FindSubtable(state, path);
}

} // namespace

// The path is held by address, so a string literal passed here would become a temporary that dies
// before the first move.
LuaSerializator::LuaSerializator(lua::TableLinkBase* link, const com::zustring& path, bool store)
    : Serializator(kFindsFieldsByName, store), m_link(link), m_path(&path) {}

template <typename T>
void LuaSerializator::Move(T& value, const com::zustring& name) {
    // Without a link, both directions do nothing.
    if (!m_link) return;
    lua_State* state = m_link->GetLinkState();
    if (!m_link->MyTableToStack()) return;
    if (!ToSubtable(state, *m_path, m_store)) return;
    // The name goes on first because Lua expects the key directly below the value when setting,
    // and at the top when getting.
    lua::lua_values<com::zustring>::put(state, name);
    if (m_store) {
        // A value that puts nothing removes the field.
        if (lua::lua_values<T>::put(state, value) == 0) api::PushNil(state);
        lua::TableSet(state);
        return;
    }
    lua::TableGet(state);
    if (lua::ValuePresent(state, -1)) value = lua::lua_values<T>::get(state, -1);
    // -1 - 2 is -3, which makes the third slot from the top the new top and so drops the value and
    // the table; otherwise each loaded field would leave two slots behind.
    api::SetTop(state, -1 - kReadSlots);
}

void LuaSerializator::Serialize(mt::Color4& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(mt::Color3& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(mt::Angles& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(mt::Vector3& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(mt::Vector2& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(com::zustring& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(double& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(float& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(unsigned int& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(int& value, const com::zustring& name) { Move(value, name); }
void LuaSerializator::Serialize(bool& value, const com::zustring& name) { Move(value, name); }

} // namespace meta
