#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

/// A small, fast pseudo-random source for game code: one XOR with a word three places on per number, no
/// multiplication. A plain value, copied by value; one thread at a time. The library seeds `mt::g_Rnd` while it
/// loads.
///
///     float chance = mt::g_Rnd.frand();   // in [0, 1]
namespace mt {

struct ZURTL_API fast_random_generator {
    static constexpr unsigned kWords = 64;

    /// Advances and returns the new current word.
    unsigned rand() {
        position = (position + 1) & (kWords - 1);
        words[position] ^= words[(position + 3) & (kWords - 1)];
        return words[position];
    }
    /// The current word, without advancing.
    [[nodiscard]] unsigned last() const { return words[position]; }
    /// Advances; the word times 2^-32 in single precision, so the largest words give exactly 1.
    float frand() {
        rand();
        return flast();
    }
    /// Advances; the word times 2^-32, in [0, 1).
    double drand() {
        rand();
        return dlast();
    }
    [[nodiscard]] float flast() const { return static_cast<float>(last()) * kScale; }
    [[nodiscard]] double dlast() const { return static_cast<double>(last()) * static_cast<double>(kScale); }

    /// Seeds the run-time library's generator with `seed`, then fills every word from it.
    void srand(unsigned seed);
    /// Stirs the run-time library's next values into the words, without seeding it.
    void srand();

    std::uint32_t position = 0;
    std::uint32_t words[kWords] = {};

private:
    static constexpr float kScale = 1.0f / 4294967296.0f;
};

/// The process-wide generator.
extern ZURTL_API fast_random_generator g_Rnd;

} // namespace mt
