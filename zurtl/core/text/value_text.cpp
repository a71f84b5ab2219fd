/*
 * Converts vectors, angles and colours to blank-separated numbers and back. Writers gather the
 * components in a float array, which `WriteComponents` prints. `vtos` adds parentheses and returns
 * a rotating per-thread buffer, while `ToString` and the `Variant` writers return a string of
 * their own without them. `FromString` passes the numbers to the type's constructor in text order,
 * so each writer must list its components in that same order for a value to survive the round
 * trip.
 */
#include <zurtl/core/text/value_text.h>

#include <zurtl/core/text/number_text.h>

#include <cstddef>
#include <utility>

namespace rtl {
namespace {

constexpr std::size_t kRotatingBuffers = 4;
// Size of one buffer, terminator included. Each three-component `vtos` keeps four of them per
// thread, 3,072 bytes.
constexpr std::size_t kShortFormSize = 768;
constexpr std::size_t kLongFormSize = 1024;
constexpr std::size_t kToStringSize = 256;
constexpr std::size_t kVariantTextSize = 128;
constexpr unsigned int kVariantDecimals = 2;

// Writes the components into `buffer` of `size` bytes, cut to fit and always terminated.
void WriteComponents(char* buffer, std::size_t size, const float* components, std::size_t count, unsigned int precision,
                     bool parentheses) {
    char* out = buffer;
    char* const last = buffer + size - 1; // room for the terminator
    auto put = [&](char c) {
        // Once the buffer is full, further characters are dropped; `out` never passes `last`, so
        // the terminator always has a place.
        if (out != last) *out++ = c;
    };
    if (parentheses) put('(');
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) put(' ');
        // `WriteNumber` gets `last` as its limit and returns the new end of the text, from which
        // the next character goes on.
        out = WriteNumber(out, last, components[i], RealForm::kFixed, precision);
    }
    if (parentheses) put(')');
    *out = '\0';
}

// `size` may lower the limit but must not exceed `kToStringSize`, the real size of the buffer.
com::zustring ComponentText(const float* components, std::size_t count, unsigned int precision,
                            std::size_t size = kToStringSize) {
    char buffer[kToStringSize];
    WriteComponents(buffer, size, components, count, precision, false);
    // The conversion to `com::zustring` happens before the local buffer goes away.
    return buffer;
}

// Reads one number per component, blanks between them; the first that fails ends reading.
template <std::size_t kCount>
void ReadComponents(const com::zustring& text, float (&components)[kCount]) {
    // Cleared first because reading may stop early: "1 2" read into three components gives 1, 2,
    // 0.
    for (float& component : components) component = 0;
    const char* cursor = text.c_str();
    for (float& component : components) {
        const char* end = ReadNumber(cursor, component);
        // An unmoved cursor means that no number was found. Later numbers are not tried, so "1 x
        // 3" gives 1, 0, 0.
        if (end == cursor) break;
        cursor = end;
    }
}

// The value whose components, in memory order, the text holds.
template <typename T, std::size_t... kIndex>
T ReadValue(const com::zustring& text, std::index_sequence<kIndex...>) {
    // One element for each index; with three indexes the result is `T(components[0],
    // components[1], components[2])`.
    float components[sizeof...(kIndex)];
    ReadComponents(text, components);
    return T(components[kIndex]...);
}

// Hands out the four buffers in turn. A result survives the next three calls on the same buffers
// and is overwritten by the fourth, so up to four can serve as arguments of one print call.
template <std::size_t kSize>
const char* Rotate(char (&buffers)[kRotatingBuffers][kSize], unsigned int& next, const float* components,
                   std::size_t count, unsigned int precision) {
    char* buffer = buffers[next];
    next = (next + 1) % kRotatingBuffers;
    WriteComponents(buffer, kSize, components, count, precision, true);
    return buffer;
}

} // namespace

const char* vtos(const mt::Vector3& value, unsigned int precision) {
    thread_local char buffers[kRotatingBuffers][kShortFormSize];
    // Buffers and index belong to this overload and thread, so calls to the other overloads do not
    // use up its four results.
    thread_local unsigned int next = 0;
    const float components[] = {value.x, value.y, value.z};
    return Rotate(buffers, next, components, 3, precision);
}

const char* vtos(const mt::Vector4& value, unsigned int precision) {
    thread_local char buffers[kRotatingBuffers][kLongFormSize];
    thread_local unsigned int next = 0;
    const float components[] = {value.x, value.y, value.z, value.w};
    return Rotate(buffers, next, components, 4, precision);
}

const char* vtos(const mt::Angles& value, unsigned int precision) {
    thread_local char buffers[kRotatingBuffers][kShortFormSize];
    thread_local unsigned int next = 0;
    // Angles are written as roll, pitch, yaw; `ToString` and `ang2str` keep the same order.
    const float components[] = {value.roll, value.pitch, value.yaw};
    return Rotate(buffers, next, components, 3, precision);
}

// The text is cut at 255 characters, whatever the precision.
com::zustring ToString(const mt::Vector2& value, unsigned int precision) {
    const float components[] = {value.x, value.y};
    return ComponentText(components, 2, precision);
}

com::zustring ToString(const mt::Vector3& value, unsigned int precision) {
    const float components[] = {value.x, value.y, value.z};
    return ComponentText(components, 3, precision);
}

com::zustring ToString(const mt::Angles& value, unsigned int precision) {
    const float components[] = {value.roll, value.pitch, value.yaw};
    return ComponentText(components, 3, precision);
}

com::zustring ToString(const mt::Color3& value, unsigned int precision) {
    const float components[] = {value.r, value.g, value.b};
    return ComponentText(components, 3, precision);
}

com::zustring ToString(const mt::Color4& value, unsigned int precision) {
    const float components[] = {value.r, value.g, value.b, value.a};
    return ComponentText(components, 4, precision);
}

template <>
mt::Vector2 FromString<mt::Vector2>(const com::zustring& text) {
    // The sequence length sets how many numbers are read and must equal the number of constructor
    // arguments.
    return ReadValue<mt::Vector2>(text, std::make_index_sequence<2>());
}

template <>
mt::Vector3 FromString<mt::Vector3>(const com::zustring& text) {
    return ReadValue<mt::Vector3>(text, std::make_index_sequence<3>());
}

template <>
mt::Angles FromString<mt::Angles>(const com::zustring& text) {
    return ReadValue<mt::Angles>(text, std::make_index_sequence<3>());
}

template <>
mt::Color3 FromString<mt::Color3>(const com::zustring& text) {
    return ReadValue<mt::Color3>(text, std::make_index_sequence<3>());
}

template <>
mt::Color4 FromString<mt::Color4>(const com::zustring& text) {
    return ReadValue<mt::Color4>(text, std::make_index_sequence<4>());
}

// Reports no failure: text without a readable number gives a vector of zeros.
mt::Vector3 Variant::str2vec(const com::zustring& text) { return FromString<mt::Vector3>(text); }

mt::Angles Variant::str2ang(const com::zustring& text) { return FromString<mt::Angles>(text); }

// Two decimals are kept, so 1.234 comes back from `str2vec` as 1.23. The text is cut at 127
// characters.
com::zustring Variant::vec2str(const mt::Vector3& value) {
    const float components[] = {value.x, value.y, value.z};
    return ComponentText(components, 3, kVariantDecimals, kVariantTextSize);
}

com::zustring Variant::ang2str(const mt::Angles& value) {
    const float components[] = {value.roll, value.pitch, value.yaw};
    return ComponentText(components, 3, kVariantDecimals, kVariantTextSize);
}

} // namespace rtl
