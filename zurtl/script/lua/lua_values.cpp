/*
 * Moves values between C++ and the interpreter's stack. A get reads the argument at an index, and
 * a put pushes a value and returns the number of results, which a native function can return as
 * its own. Where a plain value is missing, the script is warned with its call stack and a default
 * is used, so the call goes on. Numbers share one reading and are then narrowed, while vectors,
 * colors and angles travel as tables with one number for each named component.
 */
#include <zurtl/script/lua/lua_values.h>

#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/math/components.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/table_links.h>

namespace lua {
namespace {

namespace api = platform::lua;

// Reads each named number field of the table at `index` into a value that starts at `defaults`.
template <typename T>
T GetComponents(lua_State* state, int index, const T& defaults) {
    // Fields that are not numbers keep their default and are reported one by one: a Vector2 table
    // with only its first field set, to 3, reads as (3, 0).
    T value = defaults;
    if (!IsParameterPresent(state, index)) return value;
    // Must come before the first push, since a negative index counts from the top and would then
    // point at another value.
    index = api::AbsoluteIndex(state, index);
    for (const auto& component : mt::Components<T>()) {
        api::PushString(state, component.name);
        api::GetTable(state, index);
        if (api::IsNumber(state, -1)) {
            value.*component.field = static_cast<float>(api::ToNumber(state, -1));
        } else {
            *rtl::g_pError << "LUA basic table transfer: The field ^2" << component.name << "^1is not a number" << endl;
            PrintCallStack(state);
        }
        // Drops the field's value, so each turn leaves the stack as it found it.
        api::SetTop(state, -2);
    }
    return value;
}

template <typename T>
int PutComponents(lua_State* state, const T& value) {
    api::NewTable(state);
    for (const auto& component : mt::Components<T>()) {
        api::PushString(state, component.name);
        api::PushNumber(state, value.*component.field);
        // Key and value lie above the table, which is therefore at -3; the call takes both off,
        // leaving the table on top for the next turn.
        api::RawSet(state, -3);
    }
    return 1;
}

void WarnMissing(lua_State* state, int index) {
    *rtl::g_pWarning << "Lua function parameter " << index << " is not specified! Using default" << endl;
    PrintCallStack(state);
}

// The number readings share one step into the interpreter; a missing argument reads 0.
double Number(lua_State* state, int index) { return api::NumberArgument(state, index, &WarnMissing); }

void WarnNotText(lua_State* state, int index, const char* target) {
    *rtl::g_pWarning << "Failed to convert Lua function parameter " << index << " to a " << target
                     << ". Using empty string." << endl;
    PrintCallStack(state);
}

} // namespace

// Only the count of arguments matters. After f(1, nil) the top is 2, so index 2 passes although it
// is nil, and index 3 warns.
bool IsParameterPresent(lua_State* state, int index) {
    if (api::GetTop(state) >= index) return true;
    WarnMissing(state, index);
    return false;
}

double lua_values<double>::get(lua_State* state, int index) { return Number(state, index); }
int lua_values<double>::put(lua_State* state, double value) { return api::PushNumberResult(state, value); }

float lua_values<float>::get(lua_State* state, int index) { return static_cast<float>(Number(state, index)); }
int lua_values<float>::put(lua_State* state, float value) { return api::PushNumberResult(state, value); }

bool lua_values<bool>::get(lua_State* state, int index) {
    // A missing argument reads false. Lua takes only nil and false as false, so the number 0 reads
    // true.
    return IsParameterPresent(state, index) && api::ToBoolean(state, index);
}
int lua_values<bool>::put(lua_State* state, bool value) {
    api::PushBoolean(state, value);
    return 1;
}

// A plain cast of a double outside the range of int is undefined in C++, hence the checked one.
int lua_values<int>::get(lua_State* state, int index) { return rtl::ClampedCast<int>(Number(state, index)); }
int lua_values<int>::put(lua_State* state, int value) { return api::PushNumberResult(state, value); }

unsigned int lua_values<unsigned int>::get(lua_State* state, int index) {
    const double number = Number(state, index);
    // Negative numbers keep the int reading's bits (-1 is 0xFFFFFFFF), the others take the whole unsigned range.
    return number < 0 ? static_cast<unsigned int>(rtl::ClampedCast<int>(number))
                      : rtl::ClampedCast<unsigned int>(number);
}
int lua_values<unsigned int>::put(lua_State* state, unsigned int value) {
    // A double holds every 32-bit value exactly; by way of int, values above 2147483647 would turn
    // negative.
    api::PushNumber(state, static_cast<double>(value));
    return 1;
}

// The text belongs to the interpreter, so copy it if it must outlast the argument. An argument
// that is present but cannot be read as text gives null, not "".
const char* lua_values<const char*>::get(lua_State* state, int index) {
    return IsParameterPresent(state, index) ? api::ToString(state, index, nullptr) : "";
}
int lua_values<const char*>::put(lua_State* state, const char* value) {
    if (value) {
        api::PushString(state, value);
    } else {
        // A script can tell nil from an empty string.
        api::PushNil(state);
    }
    return 1;
}

com::zustring lua_values<com::zustring>::get(lua_State* state, int index) {
    if (!IsParameterPresent(state, index)) return com::zustring();
    std::size_t length = 0;
    const char* text = api::ToString(state, index, &length);
    if (!text) {
        WarnNotText(state, index, "string");
        return com::zustring();
    }
    // Built from the length and not up to the first zero byte, so text with zero bytes inside
    // arrives whole.
    return com::zustring(text, text + length);
}
int lua_values<com::zustring>::put(lua_State* state, const com::zustring& value) {
    api::PushLString(state, value.data(), value.length());
    return 1;
}

mt::Vector2 lua_values<mt::Vector2>::get(lua_State* state, int index) {
    return GetComponents(state, index, mt::Vector2{0, 0});
}
int lua_values<mt::Vector2>::put(lua_State* state, const mt::Vector2& value) { return PutComponents(state, value); }

mt::Vector3 lua_values<mt::Vector3>::get(lua_State* state, int index) {
    return GetComponents(state, index, mt::Vector3::x0y0z0);
}
int lua_values<mt::Vector3>::put(lua_State* state, const mt::Vector3& value) { return PutComponents(state, value); }

mt::Color4 lua_values<mt::Color4>::get(lua_State* state, int index) {
    const mt::Color3 black = mt::Color::BLACK;
    // Color3 has no alpha, so the default adds 1 and a table without that field gives an opaque
    // color.
    return GetComponents(state, index, mt::Color4{black.r, black.g, black.b, 1.0f});
}
int lua_values<mt::Color4>::put(lua_State* state, const mt::Color4& value) { return PutComponents(state, value); }

mt::Color3 lua_values<mt::Color3>::get(lua_State* state, int index) {
    return GetComponents(state, index, mt::Color::BLACK);
}
int lua_values<mt::Color3>::put(lua_State* state, const mt::Color3& value) { return PutComponents(state, value); }

mt::Angles lua_values<mt::Angles>::get(lua_State* state, int index) {
    return GetComponents(state, index, mt::Angles::r0p0y0);
}
int lua_values<mt::Angles>::put(lua_State* state, const mt::Angles& value) { return PutComponents(state, value); }

xti::variant lua_values<xti::variant>::get(lua_State* state, int index) {
    if (!IsParameterPresent(state, index)) return xti::variant(false);
    // The type decides before any conversion, so the text "12" stays text and the number 12
    // becomes a double. Other values, an explicit nil among them, go on to the text reading.
    switch (api::Type(state, index)) {
        case api::kBoolean:
            return xti::variant(api::ToBoolean(state, index));
        case api::kNumber:
            return xti::variant(api::ToNumber(state, index));
        default:
            break;
    }
    std::size_t length = 0;
    const char* text = api::ToString(state, index, &length);
    if (!text) {
        WarnNotText(state, index, "variant type");
        return xti::variant(com::zustring());
    }
    return xti::variant(com::zustring(text, text + length));
}
int lua_values<xti::variant>::put(lua_State* state, xti::variant value) {
    // Each get gives null unless the variant holds exactly that type, so the order of the tests
    // does not matter.
    if (const bool* flag = value.get<bool>()) return lua_values<bool>::put(state, *flag);
    if (const double* number = value.get<double>()) return lua_values<double>::put(state, *number);
    if (const com::zustring* text = value.get<com::zustring>()) return lua_values<com::zustring>::put(state, *text);
    *rtl::g_pError << "Tried to return value of unknown variant type to Lua. Ignored." << endl;
    // Nothing was pushed, so the script's call returns no value.
    return 0;
}

ParameterTableLink lua_values<ParameterTableLink>::get(lua_State* state, int index) {
    return ParameterTableLink(state, index);
}

int lua_values<const OwnedTableLink&>::put(lua_State*, const OwnedTableLink& link) {
    // The link pushes its table itself, so the state is not needed; if it reports false, the
    // script gets no result.
    return link.MyTableToStack() ? 1 : 0;
}

} // namespace lua
