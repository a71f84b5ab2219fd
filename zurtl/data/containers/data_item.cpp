#include <zurtl/data/containers/data_file.h>

#include <zurtl/data/containers/internal/data_format.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace rtl {

namespace {

// Appended elements grow the storage in steps of this many bytes, and by at least its size again, so that appending
// element by element stays cheap for long arrays too.
constexpr std::size_t kGrowthStep = 102400;
// Counts and positions of the format are 32-bit and signed in memory.
constexpr std::size_t kMaxElementBytes = INT_MAX;

std::size_t CheckedBytes(std::size_t count, std::size_t size) {
    if (size != 0 && count > kMaxElementBytes / size) throw std::length_error("data item too large");
    return count * size;
}

} // namespace

using Item = ZuDataFileAbstract::ZuDataItem;

Item::ZuDataItem(ZuDataNode* owner, const com::zustring& name) : owner_(owner), name_(name) {}

Item::~ZuDataItem() = default;

void Item::TakeHeader(int type, int count) noexcept {
    elements_.reset();
    used_ = capacity_ = 0;
    type_ = type;
    count_ = count;
    set_ = type != kNone;
}

unsigned char* Item::TakeStorage(std::size_t bytes) {
    elements_.reset();
    used_ = capacity_ = 0;
    if (bytes == 0) return nullptr;
    elements_.reset(new unsigned char[bytes]);
    used_ = capacity_ = bytes;
    return elements_.get();
}

Item* Item::SetElements(int type, const void* elements, int count) {
    if (!elements || count < 0) count = 0;
    if (type == kText) {
        const char* text = count > 0 ? static_cast<const com::zustring*>(elements)->c_str() : "";
        const std::size_t bytes = CheckedBytes(std::strlen(text) + 1, 1);
        TakeHeader(type, count);
        std::memcpy(TakeStorage(bytes), text, bytes);
        return this;
    }
    const std::size_t bytes = CheckedBytes(static_cast<std::size_t>(count), internal::ElementSize(type));
    TakeHeader(type, count);
    if (bytes) std::memcpy(TakeStorage(bytes), elements, bytes);
    return this;
}

bool Item::LacksElements() const noexcept {
    if (type_ == kText) return used_ == 0;
    return used_ < static_cast<std::size_t>(count_) * internal::ElementSize(type_);
}

void Item::Grow(std::size_t bytes) {
    if (bytes <= capacity_) return;
    const std::size_t stepped = (bytes / kGrowthStep + 1) * kGrowthStep;
    // The total was checked against the limit, so the limit holds it.
    const std::size_t capacity = std::min(std::max(stepped, 2 * capacity_), kMaxElementBytes);
    std::unique_ptr<unsigned char[]> grown(new unsigned char[capacity]);
    if (used_) std::memcpy(grown.get(), elements_.get(), used_);
    elements_ = std::move(grown);
    capacity_ = capacity;
}

Item* Item::AppendElements(int type, const void* elements, int count) {
    if (!set_ || LacksElements()) return SetElements(type, elements, count);
    if (type != type_ || type == kText || !elements || count <= 0) return this;
    const std::size_t size = internal::ElementSize(type);
    const std::size_t bytes = CheckedBytes(static_cast<std::size_t>(count), size);
    CheckedBytes(static_cast<std::size_t>(count_) + static_cast<std::size_t>(count), size);
    Grow(used_ + bytes);
    std::memcpy(elements_.get() + used_, elements, bytes);
    used_ += bytes;
    count_ += count;
    return this;
}

void* Item::Elements(int type, int* count) const {
    if (type != type_) return nullptr;
    if (count) *count = count_;
    return LacksElements() ? nullptr : elements_.get();
}

com::zustring Item::GetString(int* count) const {
    if (type_ != kText) return {};
    if (count) *count = count_;
    return elements_ ? com::zustring(reinterpret_cast<const char*>(elements_.get())) : com::zustring();
}

Item* Item::AddBrother(const com::zustring& name) { return owner_ ? owner_->AddItem(name) : nullptr; }

} // namespace rtl
