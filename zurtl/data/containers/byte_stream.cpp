/*
 * Keeps a byte block with separate write and read ends: writing appends at `size_`, reading
 * advances `position_`. The code holds 0 <= `position_` <= `size_` <= `capacity_`, and the read
 * calls depend on it when they compute what remains. Growing moves the block, so a pointer from
 * `GetData` lasts only until the next growth.
 */
#include <zurtl/data/containers/byte_stream.h>

#include <zurtl/data/containers/internal/data_format.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace rtl {

namespace {

// Images grow in steps of this many bytes, and by at least their size again.
constexpr long long kGrowthStep = 1024000;

} // namespace

MemStream::~MemStream() = default;

// Takes a 64-bit size so that the caller's sum cannot overflow before the check. With capacity
// 2048000, needing 2048001 steps to 3072000, but doubling wins with 4096000.
void MemStream::Grow(long long needed) {
    if (needed > INT_MAX || needed < 0) throw std::length_error("memory stream too large");
    if (needed <= capacity_) return;
    const long long stepped = (needed / kGrowthStep + 1) * kGrowthStep;
    Reserve(static_cast<int>(std::min<long long>(std::max<long long>(stepped, 2LL * capacity_), INT_MAX)));
}

void MemStream::Reserve(int capacity) {
    if (capacity <= capacity_) return;
    // Allocated before any member changes, so a failed allocation leaves the stream as it was.
    std::unique_ptr<char[]> grown(new char[static_cast<std::size_t>(capacity)]);
    if (size_) std::memcpy(grown.get(), data_.get(), static_cast<std::size_t>(size_));
    data_ = std::move(grown);
    capacity_ = capacity;
}

void MemStream::Resize(int size) {
    if (size < 0) size = 0;
    Grow(size);
    if (size > size_) std::memset(data_.get() + size_, 0, static_cast<std::size_t>(size - size_));
    size_ = size;
    // Shrinking below the read position pulls it back to the new end.
    position_ = std::min(position_, size_);
}

void MemStream::Write(const void* data, int size) {
    if (size <= 0) return;
    Grow(static_cast<long long>(size_) + size);
    std::memcpy(data_.get() + size_, data, static_cast<std::size_t>(size));
    size_ += size;
}

void MemStream::WriteText(const char* text) {
    if (!text) text = "";
    const std::size_t length = std::strlen(text) + 1;
    // Checked before the cast to int, which could otherwise turn a huge length into a small or
    // negative one.
    if (length > INT_MAX) throw std::length_error("memory stream too large");
    Write(text, static_cast<int>(length));
}

bool MemStream::Read(void* data, int size) {
    if (size <= 0) return true;
    internal::ImageCursor cursor(reinterpret_cast<const unsigned char*>(data_.get()) + position_,
                                 static_cast<std::size_t>(size_ - position_));
    if (!cursor.Read(data, static_cast<std::size_t>(size))) return false;
    position_ += size;
    return true;
}

bool MemStream::ReadText(com::zustring& text) {
    internal::ImageCursor cursor(reinterpret_cast<const unsigned char*>(data_.get()) + position_,
                                 static_cast<std::size_t>(size_ - position_));
    const bool terminated = cursor.ReadText(text);
    // Derived from what the cursor left over, so the position moves even when no zero byte was
    // found.
    position_ = size_ - static_cast<int>(cursor.Remaining());
    return terminated;
}

char* MemStream::Detach(int* size) noexcept {
    if (size) *size = size_;
    // The capacity is cleared too, so that the next write allocates a new block.
    size_ = position_ = capacity_ = 0;
    return data_.release();
}

} // namespace rtl
