#pragma once

#include <cstddef>
#include <string>

namespace zurtl_test {

/// A text of `size` bytes, different for each seed, that deflates about as well as game scripts and data files do.
/// Header-only, so that benchmarks build their data from it too.
inline std::string SampleText(std::size_t size, unsigned seed) {
    static const char* const kWords[] = {"chunk ", "frame ", "vector ", "resource ", "level ", "script ", "\n"};
    constexpr unsigned kWordCount = sizeof kWords / sizeof kWords[0];
    std::string text;
    text.reserve(size + 16);
    unsigned state = seed * 2654435761u + 1;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += kWords[(state >> 16) % kWordCount];
        text += std::to_string((state >> 8) % 1000);
    }
    text.resize(size);
    return text;
}

} // namespace zurtl_test
