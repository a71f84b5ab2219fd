#pragma once

#include <zurtl/script/lua/export_registry.h>
#include <zurtl/script/lua/lua_values.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/script_items.h>

/// A reflected class for scripts in a few lines. The class keeps its table in a static member named
/// `m_classMetaData`; the entries name its script methods and properties, and the export entry offers the class to
/// scripts that include its library:
///
///     struct Lamp {
///         float brightness = 0;
///         static meta::Table m_classMetaData;
///     };
///     int Lamp_Blink(lua_State* state) {
///         auto* lamp = static_cast<Lamp*>(lua::ObjectPtrFromMetaCall(state, &Lamp::m_classMetaData));
///         ...
///     }
///     meta::Entry g_lampEntries[] = {meta::MethodEntry("Blink", &Lamp_Blink), meta::FieldEntry("brightness"),
///                                    meta::PropertyEntry<&Lamp::brightness>("f_brightness"), {}};
///     meta::Table Lamp::m_classMetaData("Lamp", sizeof(Lamp), g_lampEntries, nullptr);
///     lua::ExportClassEntry g_lampExport("Lamp", "lights", &lua::Construct<Lamp>, &lua::Collect<Lamp>);
///
/// A script then writes: include("lights"); local lamp = Lamp(); lamp:SetBrightness(0.5); lamp:Blink().
/// The host calls `meta::ClassServer::GetInstance()->Initialize()` once its tables exist.
namespace lua {

template <typename Member>
struct MemberTraits;

template <typename Class_, typename Type_>
struct MemberTraits<Type_ Class_::*> {
    using Class = Class_;
    using Type = Type_;
};

/// The accessors of a property that stands for a data member: "self" is checked against the member's class.
template <auto Member>
int GetMember(lua_State* state) {
    using Traits = MemberTraits<decltype(Member)>;
    auto* object = static_cast<typename Traits::Class*>(ObjectPtrFromMetaCall(state, &Traits::Class::m_classMetaData));
    return object ? lua_values<typename Traits::Type>::put(state, object->*Member) : 0;
}

template <auto Member>
int SetMember(lua_State* state) {
    using Traits = MemberTraits<decltype(Member)>;
    auto* object = static_cast<typename Traits::Class*>(ObjectPtrFromMetaCall(state, &Traits::Class::m_classMetaData));
    if (object) object->*Member = lua_values<typename Traits::Type>::get(state, 1);
    return 0;
}

/// A constructor that makes a new object for the script, which owns it from then on.
template <typename Class>
int Construct(lua_State* state) {
    ObjectToLua(state, new Class, Class::m_classMetaData.GetName().c_str());
    return 1;
}

/// The collector of objects that scripts own.
template <typename Class>
int Collect(lua_State* state) {
    delete static_cast<Class*>(GetVictimFromStack(state));
    return 0;
}

} // namespace lua

namespace meta {

inline Entry MethodEntry(const char* name, lua_CFunction function) {
    return {kScriptMethod, 0, MakeItem<ScriptMethod>(name, function)};
}

/// `flags`: `DataField::kNoGetter`, `DataField::kNoSetter`.
inline Entry FieldEntry(const com::zustring& name, unsigned char flags = 0) {
    return {kDataField, 0, MakeItem<DataField>(name, flags)};
}

/// A property with its own accessors.
inline Entry PropertyEntry(const com::zustring& name, lua_CFunction getter, lua_CFunction setter) {
    return {kScriptProperty, 0, MakeItem<ScriptProperty>(name, getter, setter)};
}

/// A property that reads and writes a data member.
template <auto Member>
Entry PropertyEntry(const com::zustring& name) {
    return PropertyEntry(name, &lua::GetMember<Member>, &lua::SetMember<Member>);
}

inline Entry ValueEntry(const com::zustring& name, bool value) {
    return {kNamedValue, 1, MakeItem<BoolValue>(name, value)};
}

} // namespace meta
