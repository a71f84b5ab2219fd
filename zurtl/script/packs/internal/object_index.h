#pragma once

#include <cstdint>
#include <vector>

namespace meta {
class Table;
} // namespace meta

// Where the objects of a loaded image begin. A pointer read from a file is followed only where an object of the
// class it expects begins: an offset that merely lies inside the image could land in the middle of another object,
// whose bytes the host would then take for pointers.
namespace pk::internal {

class ObjectIndex {
public:
    /// A block of `count` objects of `table`, each `size` bytes, from `offset`; blocks of no bytes hold nothing.
    void Add(std::uint64_t offset, std::uint32_t count, std::uint32_t size, const meta::Table* table);
    /// Puts the blocks in image order; false when two of them overlap.
    [[nodiscard]] bool Seal();
    void SetImageSize(std::uint64_t bytes) { m_imageSize = bytes; }

    /// Whether `offset` lies in the image or just past its end.
    [[nodiscard]] bool InImage(std::uint64_t offset) const { return offset <= m_imageSize; }
    /// Whether `offset` lies inside some object.
    [[nodiscard]] bool InsideAnObject(std::uint64_t offset) const { return Holding(offset) != nullptr; }

    /// Whether `count` objects (at least one) of `expected`, or of a class derived from it, lie one after the other
    /// from `offset`, in one block. `stride`, when not zero, is the size that each of them must have.
    [[nodiscard]] bool HoldsObjects(std::uint64_t offset, std::uint64_t count, const meta::Table* expected,
                                    std::uint32_t stride = 0) const;
    /// `HoldsObjects` for one object without a stride: a pointer's usual question, answered here when the object
    /// lies in the block found last, as it mostly does.
    [[nodiscard]] bool HoldsObject(std::uint64_t offset, const meta::Table* expected) const {
        const Span* span = m_last;
        if (!span || offset < span->begin || offset >= span->end || span->table != expected)
            return HoldsObjects(offset, 1, expected);
        return OnObjectStart(*span, offset - span->begin) && span->end - offset >= span->size;
    }
    /// Whether a block begins at `offset` and the `before` bytes before it belong to no block.
    [[nodiscard]] bool BeginsWithRoomBefore(std::uint64_t offset, std::uint32_t before) const;

private:
    struct Span {
        std::uint64_t begin;
        std::uint64_t end;
        std::uint32_t size;
        const meta::Table* table;
        /// size − 1 when the size is a power of two, else 0.
        std::uint32_t sizeMask;
    };
    /// Whether `into` bytes from the block's start fall on the start of one of its objects. A division costs more
    /// than the rest of a pointer's check, and most sizes are powers of two.
    static bool OnObjectStart(const Span& span, std::uint64_t into) {
        if (span.sizeMask) return (into & span.sizeMask) == 0;
        return into % span.size == 0;
    }
    /// The block whose bytes hold `offset`, or null.
    const Span* Holding(std::uint64_t offset) const;

    std::vector<Span> m_spans;
    std::uint64_t m_imageSize = 0;
    /// The block found last: pointers mostly lead to the block of the one before.
    mutable const Span* m_last = nullptr;
};

} // namespace pk::internal
