#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/xti_variant.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/vector.h>
#include <zurtl/script/lua/lua_function.h>

/// The converters between the script stack and host values, for native functions that scripts call:
///
///     int Lua_Add(lua_State* state) {
///         const double sum = lua::lua_values<double>::get(state, 1) + lua::lua_values<double>::get(state, 2);
///         return lua::lua_values<double>::put(state, sum);
///     }
///
/// `get(state, index)` never raises a script error: a missing argument, a text that does not convert or a field that
/// is not a number is reported (on the warning or error output, followed by the script's call stack) and replaced by
/// a default. `put(state, value)` pushes the value and returns how many values it pushed. Math values travel as
/// tables with named number fields (x, y, z / r, g, b, a / yaw, pitch, roll); variants as booleans, numbers or
/// strings. On the thread that runs the script.
namespace lua {

class OwnedTableLink;
class ParameterTableLink;

/// True when the call passed at least `index` values (a negative index always passes); otherwise warns, dumps the
/// call stack and returns false.
ZURTL_API bool IsParameterPresent(lua_State* state, int index);

template <typename T>
struct lua_values;

template <>
struct ZURTL_API lua_values<double> {
    static double get(lua_State* state, int index);
    static int put(lua_State* state, double value);
};

template <>
struct ZURTL_API lua_values<float> {
    static float get(lua_State* state, int index);
    static int put(lua_State* state, float value);
};

template <>
struct ZURTL_API lua_values<bool> {
    static bool get(lua_State* state, int index);
    static int put(lua_State* state, bool value);
};

/// Reals are truncated toward zero; beyond the range they stop at its ends.
template <>
struct ZURTL_API lua_values<int> {
    static int get(lua_State* state, int index);
    static int put(lua_State* state, int value);
};

/// Values from 0 to 4294967295 come back as they were put; a negative number reads as its `int` reading does.
template <>
struct ZURTL_API lua_values<unsigned int> {
    static unsigned int get(lua_State* state, int index);
    static int put(lua_State* state, unsigned int value);
};

/// The text, or the text form of a number (the stack value becomes that text); null for anything else. Valid while
/// the value stays on the stack.
template <>
struct ZURTL_API lua_values<const char*> {
    static const char* get(lua_State* state, int index);
    /// Null pushes nil.
    static int put(lua_State* state, const char* value);
};

/// Texts keep their zero bytes both ways.
template <>
struct ZURTL_API lua_values<com::zustring> {
    static com::zustring get(lua_State* state, int index);
    static int put(lua_State* state, const com::zustring& value);
};

template <>
struct ZURTL_API lua_values<const com::zustring&> {
    static com::zustring get(lua_State* state, int index) { return lua_values<com::zustring>::get(state, index); }
    static int put(lua_State* state, const com::zustring& value) {
        return lua_values<com::zustring>::put(state, value);
    }
};

template <>
struct ZURTL_API lua_values<mt::Vector2> {
    static mt::Vector2 get(lua_State* state, int index);
    static int put(lua_State* state, const mt::Vector2& value);
};

template <>
struct ZURTL_API lua_values<mt::Vector3> {
    static mt::Vector3 get(lua_State* state, int index);
    static int put(lua_State* state, const mt::Vector3& value);
};

/// Black, alpha 1, by default.
template <>
struct ZURTL_API lua_values<mt::Color4> {
    static mt::Color4 get(lua_State* state, int index);
    static int put(lua_State* state, const mt::Color4& value);
};

template <>
struct ZURTL_API lua_values<mt::Color3> {
    static mt::Color3 get(lua_State* state, int index);
    static int put(lua_State* state, const mt::Color3& value);
};

template <>
struct ZURTL_API lua_values<mt::Angles> {
    static mt::Angles get(lua_State* state, int index);
    static int put(lua_State* state, const mt::Angles& value);
};

/// Booleans, numbers (as double) and strings (as `com::zustring`); other values read as an empty string and other
/// variant types are not put (0 values).
template <>
struct ZURTL_API lua_values<xti::variant> {
    static xti::variant get(lua_State* state, int index);
    static int put(lua_State* state, xti::variant value);
};

/// A link to the table passed at that index (nothing is checked when it is made).
template <>
struct ZURTL_API lua_values<ParameterTableLink> {
    static ParameterTableLink get(lua_State* state, int index);
};

/// Pushes the link's table; 0 when it has none.
template <>
struct ZURTL_API lua_values<const OwnedTableLink&> {
    static int put(lua_State* state, const OwnedTableLink& link);
};

} // namespace lua
