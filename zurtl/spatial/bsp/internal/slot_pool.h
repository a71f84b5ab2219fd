#pragma once

#include <zurtl/spatial/bsp/internal/growable_array.h>

namespace bsp::internal {

/// Records addressed by index, each ending in the links `next` and `previous`. Released slots go on a free list
/// (threaded through `previous`, last released first) and are handed out again before new ones. Slots in use form a
/// list, newest at the front, that owners may walk from `First()` through `next`; a released slot's `next` points
/// at itself, which tells it from a slot in use.
template <typename T>
class SlotPool {
public:
    static constexpr std::int32_t kNone = -1;

    [[nodiscard]] T& operator[](std::int32_t i) { return slots_[i]; }
    [[nodiscard]] const T& operator[](std::int32_t i) const { return slots_[i]; }
    [[nodiscard]] std::int32_t Capacity() const { return slots_.Capacity(); }
    [[nodiscard]] std::int32_t HighWater() const { return slots_.Size(); }
    [[nodiscard]] std::int32_t InUse() const { return inUse_; }
    [[nodiscard]] std::int32_t First() const { return first_; }
    void ReserveExactly(std::int32_t count) { slots_.ReserveExactly(count); }
    void Reserve(std::int32_t count) { slots_.Reserve(count); }

    /// A slot, not linked into the list in use (both links point at itself).
    std::int32_t Take() {
        std::int32_t slot = freeHead_;
        if (slot != kNone) {
            freeHead_ = slots_[slot].previous;
        } else {
            slot = slots_.Append(T{});
        }
        slots_[slot].next = slots_[slot].previous = slot;
        ++inUse_;
        return slot;
    }
    /// A slot at the front of the list in use.
    std::int32_t TakeLinked() {
        const std::int32_t slot = Take();
        T& record = slots_[slot];
        record.previous = kNone;
        record.next = first_;
        if (first_ != kNone) slots_[first_].previous = slot;
        first_ = slot;
        return slot;
    }
    /// Takes a slot of `TakeLinked` out of the list in use and frees it.
    void ReleaseLinked(std::int32_t slot) {
        T& record = slots_[slot];
        if (record.previous != kNone) slots_[record.previous].next = record.next;
        if (record.next != kNone) slots_[record.next].previous = record.previous;
        if (first_ == slot) first_ = record.next;
        Release(slot);
    }
    /// Frees a slot whose links its owner has already undone.
    void Release(std::int32_t slot) {
        slots_[slot].next = slot;
        slots_[slot].previous = freeHead_;
        freeHead_ = slot;
        --inUse_;
    }
    [[nodiscard]] bool IsReleased(std::int32_t slot) const {
        return slots_[slot].next == slot && slots_[slot].previous != slot;
    }
    /// Forgets every slot and frees the array.
    void Reset() {
        slots_.Free();
        first_ = freeHead_ = kNone;
        inUse_ = 0;
    }

private:
    GrowableArray<T> slots_;
    std::int32_t first_ = kNone;
    std::int32_t freeHead_ = kNone;
    std::int32_t inUse_ = 0;
};

} // namespace bsp::internal
