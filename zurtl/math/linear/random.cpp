#include <zurtl/math/linear/random.h>

#include <cstdlib>

namespace mt {
namespace {

constexpr unsigned kSeedBase = 0x6E9B2271u;

// Three values of the run-time generator spread over the 32 bits of a word.
unsigned RuntimeWord() {
    const unsigned a = static_cast<unsigned>(std::rand());
    const unsigned b = static_cast<unsigned>(std::rand());
    const unsigned c = static_cast<unsigned>(std::rand());
    return a ^ (b << 11) ^ (c << 22);
}

} // namespace

void fast_random_generator::srand(unsigned seed) {
    std::srand(seed);
    for (std::uint32_t& word : words) word = kSeedBase ^ RuntimeWord();
    position = 0;
}

void fast_random_generator::srand() {
    for (std::uint32_t& word : words) word ^= RuntimeWord();
    position = 0;
}

fast_random_generator g_Rnd;

namespace {

// Seeds the process-wide generator while the library loads.
const struct RandomSeeding {
    RandomSeeding() { g_Rnd.srand(); }
} g_seeding;

} // namespace

} // namespace mt
