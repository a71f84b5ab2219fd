#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The builder's lookup from an object's address to the block that copies it: an open hash table of address and
// block number, with no allocation per entry. Addresses are never null.
namespace pk::internal {

class AddressIndex {
public:
    /// The number stored for `address`, or null.
    [[nodiscard]] const std::uint32_t* Find(std::uintptr_t address) const {
        if (m_slots.empty()) return nullptr;
        for (std::size_t at = Home(address);; at = (at + 1) & Mask()) {
            const Slot& slot = m_slots[at];
            if (slot.address == address) return &slot.number;
            if (slot.address == kEmpty) return nullptr;
        }
    }
    /// Stores `number` for an address not stored yet.
    void Insert(std::uintptr_t address, std::uint32_t number);

private:
    struct Slot {
        std::uintptr_t address;
        std::uint32_t number;
    };
    static constexpr std::uintptr_t kEmpty = 0;

    [[nodiscard]] std::size_t Mask() const { return m_slots.size() - 1; }
    // Objects lie at multiples of their alignment, so the low bits say little: a multiplicative hash mixes them in.
    [[nodiscard]] std::size_t Home(std::uintptr_t address) const {
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> m_shift) & Mask();
    }
    void Grow();

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    unsigned m_shift = 64;
};

} // namespace pk::internal
