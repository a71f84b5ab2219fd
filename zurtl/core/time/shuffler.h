#pragma once

#include <zurtl/core/export.h>

#include <cstdint>
#include <vector>

/// Deals the numbers 0 to n-1 in random order: every run of n calls deals each once, and the next run shuffles the
/// order anew. The randomness is the C library's `rand`, which the host seeds.
///
///     helpers::CShuffler tracks(5);
///     play(tracks.Get());
///
/// One thread at a time (and `rand` is shared with the whole process).
namespace helpers {

class ZURTL_API CShuffler {
public:
    explicit CShuffler(unsigned n = 0);
    virtual ~CShuffler();

    /// Starts over with the values 0, 1, ..., n-1 in order.
    void Create(unsigned n);
    /// The next value dealt; 0 when there are none.
    unsigned Get();

private:
    std::vector<std::uint32_t> m_values;
    std::uint32_t m_position = 0;
};

} // namespace helpers
