#pragma once

// What the writer, the memory reader and the disk reader of data files share: the framing of the format and a way
// into the tree that hosts do not get.

#include <zurtl/data/containers/data_file.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace rtl::internal {

/// The magic text with its zero byte, then a reserved u32.
inline constexpr char kDataMagic[] = "zudata";
inline constexpr std::size_t kDataMagicBytes = sizeof kDataMagic;
inline constexpr std::size_t kDataHeaderBytes = kDataMagicBytes + 4;

/// A node written with tag and flags; a node of marker 0 has neither.
inline constexpr std::uint32_t kTaggedNode = 1;
inline constexpr std::uint32_t kPlainNode = 0;
/// The smallest node and item in a file: a u32 marker, an empty name, and two u32 fields.
inline constexpr std::size_t kSmallestRecord = 4 + 1 + 4 + 4;

/// The bytes one element takes in memory; 0 for types that hold no elements and for text, which has its own form.
constexpr std::size_t ElementSize(int type) {
    switch (type) {
        case ZuDataFileAbstract::kByte:
        case ZuDataFileAbstract::kBool:
            return 1;
        case ZuDataFileAbstract::kWord:
            return 2;
        case ZuDataFileAbstract::kLong:
        case ZuDataFileAbstract::kFloat:
            return 4;
        case ZuDataFileAbstract::kDouble:
        case ZuDataFileAbstract::kVector2:
            return 8;
        case ZuDataFileAbstract::kVector3:
            return 12;
        case ZuDataFileAbstract::kVector4:
        case ZuDataFileAbstract::kColor:
            return 16;
        default:
            return 0;
    }
}

/// The bytes one element takes in a file: the format stores no words.
constexpr std::size_t StoredElementSize(int type) { return type == ZuDataFileAbstract::kWord ? 0 : ElementSize(type); }

/// Booleans read from a file become 0 or 1: any other byte is no valid bool.
inline void NormalizeBools(unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes[i] = bytes[i] != 0;
}

/// Reads a block that it does not own, front to back.
class ImageCursor {
public:
    ImageCursor(const unsigned char* data, std::size_t size) noexcept : data_(data), size_(size) {}

    [[nodiscard]] std::size_t Remaining() const noexcept { return size_ - position_; }
    [[nodiscard]] const unsigned char* Here() const noexcept { return data_ + position_; }
    /// Copies `bytes` bytes; when fewer remain, zero-fills `out`, consumes nothing and returns false.
    bool Read(void* out, std::size_t bytes) noexcept {
        if (bytes > Remaining()) {
            std::memset(out, 0, bytes);
            return false;
        }
        if (bytes) std::memcpy(out, Here(), bytes);
        position_ += bytes;
        return true;
    }
    bool ReadU32(std::uint32_t& value) noexcept { return Read(&value, sizeof value); }
    /// Passes `bytes` bytes; false, consuming nothing, when fewer remain.
    bool Skip(std::size_t bytes) noexcept {
        if (bytes > Remaining()) return false;
        position_ += bytes;
        return true;
    }
    /// Reads up to a zero byte, which is consumed; at the end of the block without one, takes the rest and returns
    /// false.
    bool ReadText(com::zustring& text) {
        if (Remaining() == 0) {
            text.clear();
            return false;
        }
        const void* zero = std::memchr(Here(), 0, Remaining());
        const std::size_t length = zero ? static_cast<const unsigned char*>(zero) - Here() : Remaining();
        const char* first = reinterpret_cast<const char*>(Here());
        text = com::zustring(first, first + length);
        position_ += length + (zero ? 1 : 0);
        return zero != nullptr;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

/// The readers' way of building trees as a file has them (names may repeat) and the writer's view of the elements.
class DataTreeAccess {
public:
    using Node = ZuDataFileAbstract::ZuDataNode;
    using Item = ZuDataFileAbstract::ZuDataItem;

    /// A new node appended under `parent`, or a new root for a null parent.
    static std::unique_ptr<Node> NewNode(ZuDataFileAbstract* owner, Node* parent, const com::zustring& name) {
        return std::unique_ptr<Node>(new Node(owner, parent, name));
    }
    static Node* AppendChild(Node& parent, std::unique_ptr<Node> child) {
        parent.children_.push_back(child.get());
        return child.release();
    }
    static Item* AppendItem(Node& node, const com::zustring& name) {
        auto item = std::unique_ptr<Item>(new Item(&node, name));
        node.items_.push_back(item.get());
        return item.release();
    }
    static void TakeHeader(Item& item, int type, int count) noexcept { item.TakeHeader(type, count); }
    static unsigned char* TakeStorage(Item& item, std::size_t bytes) { return item.TakeStorage(bytes); }
    /// The elements held and their bytes (a text with its zero byte).
    static const unsigned char* HeldElements(const Item& item, std::size_t& bytes) noexcept {
        bytes = item.used_;
        return item.elements_.get();
    }
    static int Count(const Item& item) noexcept { return item.count_; }
};

} // namespace rtl::internal
