#pragma once

// Data-file images spelt out byte by byte, independent of the writer under test.

#include <cstdint>
#include <cstring>
#include <string>

namespace zurtl_test {

inline std::string U32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

inline std::string Text(const std::string& text) { return text + std::string(1, '\0'); }

inline std::string DataMagic() { return Text("zudata") + U32(0); }

/// A node header of marker 1, to be followed by its items and children.
inline std::string NodeHeader(const std::string& name, std::uint32_t items, std::uint32_t children,
                              std::uint32_t tag = 13, std::uint32_t flags = 0) {
    return U32(1) + Text(name) + U32(tag) + U32(flags) + U32(items) + U32(children);
}

inline std::string ItemHeader(const std::string& name, std::uint32_t type, std::uint32_t count) {
    return U32(0) + Text(name) + U32(type) + U32(count);
}

inline std::string Floats(std::initializer_list<float> values) {
    std::string bytes;
    for (const float value : values) bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
}

} // namespace zurtl_test
