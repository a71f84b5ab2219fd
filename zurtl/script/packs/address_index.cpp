#include <zurtl/script/packs/internal/address_index.h>

namespace pk::internal {

namespace {

constexpr std::size_t kFirstCapacity = 64;

} // namespace

// Open addressing with linear probing over slots whose number doubles when needed. Insert does not
// look for an equal address, so callers try Find first.
void AddressIndex::Insert(std::uintptr_t address, std::uint32_t number) {
    // Kept at most half full, so that a search meets an empty slot soon.
    if (2 * (m_used + 1) > m_slots.size()) Grow();
    std::size_t at = Home(address);
    while (m_slots[at].address != kEmpty) at = (at + 1) & Mask();
    m_slots[at] = {address, number};
    ++m_used;
}

void AddressIndex::Grow() {
    std::vector<Slot> old = std::move(m_slots);
    const std::size_t capacity = old.empty() ? kFirstCapacity : old.size() * 2;
    m_slots.assign(capacity, Slot{kEmpty, 0});
    m_shift = 64;
    // Ends at 64 minus the binary logarithm of the capacity: 64 slots give 58, and 128 give 57.
    for (std::size_t size = capacity; size > 1; size /= 2) --m_shift;
    for (const Slot& slot : old) {
        if (slot.address == kEmpty) continue;
        std::size_t at = Home(slot.address);
        while (m_slots[at].address != kEmpty) at = (at + 1) & Mask();
        m_slots[at] = slot;
    }
}

} // namespace pk::internal
