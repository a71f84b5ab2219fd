#pragma once

#include <zurtl/spatial/bsp/memory.h>

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace bsp::internal {

/// A flat array of plain records on the tree's heap. An empty array first takes the fewest records that fill 32
/// bytes, then doubles. Not copyable; records are moved with the block, so they must be trivially copyable.
template <typename T>
class GrowableArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowableArray() = default;
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;
    ~GrowableArray() { Free(); }

    [[nodiscard]] T* Data() { return data_; }
    [[nodiscard]] const T* Data() const { return data_; }
    [[nodiscard]] T& operator[](std::int32_t i) { return data_[i]; }
    [[nodiscard]] const T& operator[](std::int32_t i) const { return data_[i]; }
    [[nodiscard]] std::int32_t Size() const { return size_; }
    [[nodiscard]] std::int32_t Capacity() const { return capacity_; }

    /// Makes room for at least `count` records by the growth rule; never shrinks. Running out of memory is fatal to
    /// the caller's invariants, so it throws.
    void Reserve(std::int32_t count) {
        if (count <= capacity_) return;
        std::int32_t capacity = capacity_ > 0 ? capacity_ : FirstCapacity();
        while (capacity < count) capacity *= 2;
        SetCapacity(capacity);
    }
    /// Sets the capacity to exactly `count` records when that is more than there is.
    void ReserveExactly(std::int32_t count) {
        if (count > capacity_) SetCapacity(count);
    }
    std::int32_t Append(const T& value) {
        Reserve(size_ + 1);
        data_[size_] = value;
        return size_++;
    }
    void Resize(std::int32_t count) {
        Reserve(count);
        size_ = count;
    }
    /// Trades contents with `other`.
    void Swap(GrowableArray& other) {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    void Free() {
        Plat_Free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    static constexpr std::int32_t kFirstBytes = 32;
    static constexpr std::int32_t FirstCapacity() {
        return static_cast<std::int32_t>((kFirstBytes + sizeof(T) - 1) / sizeof(T));
    }
    void SetCapacity(std::int32_t capacity) {
        void* block = Plat_Realloc(data_, static_cast<unsigned long>(capacity) * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(block);
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::int32_t size_ = 0;
    std::int32_t capacity_ = 0;
};

} // namespace bsp::internal
