/*
 * Describes watched values to the monitor and renders them as text on request. Each AddMonitorVar
 * overload pairs its value type with a proxy factory and goes through Add, which fills a record
 * and passes it to the current monitor. The monitor later calls the factory, asks the proxy for
 * text through ToString, and ends with Release. Proxies read the value through its address at each
 * request, so a watched value must outlive its watching.
 */
#include <zurtl/console/diagnostics/monitor_proxies.h>

#include <zurtl/console/diagnostics/monitor_link.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/system/pointer_checks.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/core/text/text_utils.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace rtl {
namespace {

constexpr const char* kBadString = "<Bad zustring>";
// The matrices show one row of four floats a line.
constexpr unsigned kFloatsPerRow = 4;
// The part of a string's block that must be readable before its length is: the count, capacity and length words
// and the first characters.
constexpr unsigned kStringBlockProbe = 16;

void WriteWide(char16_t* buffer, unsigned size, const char* text) { com::FromAnsiToUnicode(buffer, size, text); }

// Each value after its label, separated by commas: "x = 1, y = 2".
std::string JoinLabelled(std::initializer_list<const char*> labels, std::initializer_list<float> values) {
    std::string text;
    const char* const* label = labels.begin();
    // The values set the number of rounds, so there must be at least as many labels. The comma
    // test comes before the label advances, which leaves the first value without a comma.
    for (const float value : values) {
        if (label != labels.begin()) text += ", ";
        text += *label++;
        text += ftos(value).c_str();
    }
    return text;
}

// A matrix's floats in storage order, `perRow` to a line, each followed by `separator` except the last of a line.
bool WriteRows(char16_t* buffer, unsigned size, const float* floats, unsigned count, unsigned perRow,
               const char* separator) {
    std::string text;
    for (unsigned i = 0; i < count; ++i) {
        text += ftos(floats[i]).c_str();
        // With four to a line, the floats at index 3, 7 and 11 end a line, so the text itself also
        // ends with a newline.
        text += (i + 1) % perRow == 0 ? "\n" : separator;
    }
    WriteWide(buffer, size, text.c_str());
    return true;
}

// A type without a specialisation still compiles but gets a null type name, so a new math type
// needs its own entry below.
template <class Value>
constexpr const char* kMathTypeName = nullptr;
template <>
constexpr const char* kMathTypeName<mt::Vector2> = "Vector2";
template <>
constexpr const char* kMathTypeName<mt::Vector3> = "Vector3";
template <>
constexpr const char* kMathTypeName<mt::Vector4> = "Vector4";
template <>
constexpr const char* kMathTypeName<mt::Angles> = "Angles";
template <>
constexpr const char* kMathTypeName<mt::MatrixAf> = "MatrixAf";
template <>
constexpr const char* kMathTypeName<mt::Matrix4> = "Matrix4";

// Each instantiation is a plain function that fits `ProxyFactory`. The proxy comes from new
// because Release ends it with delete.
template <class Proxy>
ZuMonitor::IVarProxy* MakeProxy(const ZuMonitor::VarCreationStruct* record) {
    return new Proxy(record);
}

// A null text is taken as empty.
void CopyText(char (&field)[ZuMonitor::VarCreationStruct::kTextSize], const char* text) {
    if (text == nullptr) text = "";
    // Leaves room for the zero: a field of 64 holds 63 characters, so a name of 70 loses its last
    // 7.
    const std::size_t length = std::min<std::size_t>(std::strlen(text), sizeof field - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// Without a monitor the call is dropped and not remembered, so values have to be added again once
// a monitor is loaded.
void Add(const char* group, const char* name, std::uint32_t kind, const std::uint32_t (&numbers)[5], const void* value,
         std::uint8_t flag, ZuMonitor::ProxyFactory factory) {
    ZuMonitor::IMonitor* monitor = GetDataMonitor();
    if (monitor == nullptr) return;
    // Starts uninitialised and is filled field by field, so a field added to the struct must also
    // be set here.
    ZuMonitor::VarCreationStruct record;
    CopyText(record.name, name);
    record.value = value;
    record.reserved = 0;
    // Kind 4 passes no factory whatever the value's type; other kinds pass the one chosen by the
    // overload.
    record.factory = kind == ZuMonitor::VarCreationStruct::kKindWithoutProxy ? nullptr : factory;
    record.flag = flag;
    CopyText(record.group, group);
    CopyText(record.displayName, name);
    record.kind = kind;
    std::copy(std::begin(numbers), std::end(numbers), record.numbers);
    monitor->AddVar(&record);
}

} // namespace

// These overloads read the value directly, so the pointer must refer to a live object. The result
// is true whatever the buffer's size.
bool MathVarToString(char16_t* buffer, unsigned size, const mt::Vector2* value) {
    WriteWide(buffer, size, JoinLabelled({"x = ", "y = "}, {value->x, value->y}).c_str());
    return true;
}

bool MathVarToString(char16_t* buffer, unsigned size, const mt::Vector3* value) {
    WriteWide(buffer, size, JoinLabelled({"x = ", "y = ", "z = "}, {value->x, value->y, value->z}).c_str());
    return true;
}

bool MathVarToString(char16_t* buffer, unsigned size, const mt::Vector4* value) {
    WriteWide(buffer, size,
              JoinLabelled({"x = ", "y = ", "z = ", "w = "}, {value->x, value->y, value->z, value->w}).c_str());
    return true;
}

bool MathVarToString(char16_t* buffer, unsigned size, const mt::Angles* value) {
    // Stored roll first, shown yaw first.
    WriteWide(buffer, size,
              JoinLabelled({"yaw = ", "pitch = ", "roll = "}, {value->yaw, value->pitch, value->roll}).c_str());
    return true;
}

// The count follows from the type's size: 12 floats make three lines of four. Copying them out
// avoids reading the matrix object through a float pointer.
bool MathVarToString(char16_t* buffer, unsigned size, const mt::MatrixAf* value) {
    constexpr unsigned kFloats = sizeof(mt::MatrixAf) / sizeof(float);
    float floats[kFloats];
    std::memcpy(floats, value, sizeof floats);
    return WriteRows(buffer, size, floats, kFloats, kFloatsPerRow, " ");
}

// Works as for MatrixAf, but 16 floats make four lines, with two blanks between the numbers.
bool MathVarToString(char16_t* buffer, unsigned size, const mt::Matrix4* value) {
    constexpr unsigned kFloats = sizeof(mt::Matrix4) / sizeof(float);
    float floats[kFloats];
    std::memcpy(floats, value, sizeof floats);
    return WriteRows(buffer, size, floats, kFloats, kFloatsPerRow, "  ");
}

ValueProxy::~ValueProxy() = default;

// Valid only for a proxy made with new, as MakeProxy does; the pointer must not be used
// afterwards.
void ValueProxy::Release() { delete this; }

bool ValueProxy::FromString(const void*) { return false; }

void ValueProxy::Reserved(std::uint32_t, std::uint32_t) {}

// The cast relies on the AddMonitorVar overload having paired this proxy with a ZuBBVar, since the
// record keeps the value as an untyped pointer.
bool BBVarMonitorProxy::ToString(char16_t* buffer, unsigned size) const {
    WriteWide(buffer, size, static_cast<const ZuBBVar*>(m_value)->GetText().c_str());
    return true;
}

// The size of the variable object itself, not of its text.
unsigned BBVarMonitorProxy::GetSize() { return sizeof(ZuBBVar); }

const char* BBVarMonitorProxy::GetTypeName() { return "ZuBBVar"; }

bool ZuStringProxy::ToString(char16_t* buffer, unsigned size) const {
    // A string is one pointer to its block; both must be readable before the string may be asked anything.
    static_assert(sizeof(com::zustring) == sizeof(const void*));
    // Stays null when the value itself cannot be read, so both failures end in the one test below.
    const void* block = nullptr;
    if (com::IsGoodReadPointer(m_value, sizeof block)) std::memcpy(&block, m_value, sizeof block);
    if (block == nullptr || com::IsBadReadPointer(block, kStringBlockProbe)) {
        WriteWide(buffer, size, kBadString);
        return true;
    }
    // With a size of 0, the size - 1 below would wrap around to the largest unsigned number and
    // the limit would be lost.
    if (size == 0) return true;
    // Only read: the watched block may lie on a read-only page, and its length may be garbage, so neither c_str()
    // (which writes the terminator) nor a check that stops at the first zero byte will do.
    const auto& text = *static_cast<const com::zustring*>(m_value);
    // Keeps one place for the terminator: for a text of 6 characters, a buffer of 40 takes all 6,
    // while a buffer of 4 takes 3 and the zero goes to index 3.
    const auto length = static_cast<unsigned>(std::min<std::size_t>(size - 1, text.length()));
    const char* chars = text.data();
    // The first probe covered only the start of the block; the characters to be copied may reach
    // beyond it, so their whole range is tested.
    if (com::IsBadReadPointer(chars, length)) return true;
    // Going through unsigned char keeps bytes above 127 from being sign-extended where char is
    // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (unsigned i = 0; i < length; ++i) buffer[i] = static_cast<unsigned char>(chars[i]);
    buffer[length] = 0;
    return true;
}

unsigned ZuStringProxy::GetSize() { return sizeof(com::zustring); }

const char* ZuStringProxy::GetTypeName() { return "zustring"; }

template <class Value>
MathVarProxy<Value>::MathVarProxy(const ZuMonitor::VarCreationStruct* record)
    : ValueProxy(record), m_typeName(kMathTypeName<Value>) {}

// The constructor is defined in this file, so other files can link only against the types
// instantiated here. A further type also needs a type name, a MathVarToString overload and an
// AddMonitorVar line.
template class MathVarProxy<mt::Vector2>;
template class MathVarProxy<mt::Vector3>;
template class MathVarProxy<mt::Vector4>;
template class MathVarProxy<mt::Angles>;
template class MathVarProxy<mt::MatrixAf>;
template class MathVarProxy<mt::Matrix4>;

// The overload chosen by the value's static type fixes the proxy. Past this point the value is an
// untyped pointer, and only the factory still knows what it points at, so a wrong pairing would
// compile and misread the value. The braced list binds to Add's array of five numbers.
#define ZURTL_ADD_MONITOR_VAR(ValueType, Proxy)                                                                        \
    void AddMonitorVar(const char* group, const char* name, std::uint32_t kind, std::uint32_t n1, std::uint32_t n2,    \
                       std::uint32_t n3, std::uint32_t n4, std::uint32_t n5, const ValueType* value,                   \
                       std::uint8_t flag) {                                                                            \
        Add(group, name, kind, {n1, n2, n3, n4, n5}, value, flag, &MakeProxy<Proxy>);                                  \
    }

ZURTL_ADD_MONITOR_VAR(ZuBBVar, BBVarMonitorProxy)
ZURTL_ADD_MONITOR_VAR(com::zustring, ZuStringProxy)
ZURTL_ADD_MONITOR_VAR(mt::Vector2, MathVarProxy<mt::Vector2>)
ZURTL_ADD_MONITOR_VAR(mt::Vector3, MathVarProxy<mt::Vector3>)
ZURTL_ADD_MONITOR_VAR(mt::Vector4, MathVarProxy<mt::Vector4>)
ZURTL_ADD_MONITOR_VAR(mt::Angles, MathVarProxy<mt::Angles>)
ZURTL_ADD_MONITOR_VAR(mt::MatrixAf, MathVarProxy<mt::MatrixAf>)
ZURTL_ADD_MONITOR_VAR(mt::Matrix4, MathVarProxy<mt::Matrix4>)

#undef ZURTL_ADD_MONITOR_VAR

} // namespace rtl
