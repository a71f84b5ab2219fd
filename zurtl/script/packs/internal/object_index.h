#pragma once

#include <bit>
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
    /// One block: its `count` objects lie from `begin` to `end`, each `size` bytes.
    struct Span {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        std::uint64_t count = 0;
        std::uint32_t size = 0;
        const meta::Table* table = nullptr;
        /// The size is an odd factor times 2^`shift`; `inverse` is the odd factor's inverse modulo 2^64. A distance
        /// that is a multiple of the size times the inverse is a multiple of 2^`shift` too, and rotated right by
        /// `shift` it gives the quotient; any other distance comes out at 2^64 / size or more. So one product and
        /// one rotation find an object's number, with a number past the objects for every offset that begins none.
        std::uint64_t inverse = 0;
        unsigned shift = 0;

        /// The number of the object that begins at `offset`, or `count` or more when none of the block's does.
        [[nodiscard]] std::uint64_t ObjectAt(std::uint64_t offset) const {
            return std::rotr((offset - begin) * inverse, static_cast<int>(shift));
        }
        /// Whether an object of the block begins at `offset`.
        [[nodiscard]] bool BeginsObjectAt(std::uint64_t offset) const { return ObjectAt(offset) < count; }
    };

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
                                    std::uint32_t stride = 0) const {
        // The common case, inline: one object of the very class, in the block that the last pointer led to.
        const Span* span = m_last;
        if (span && count == 1 && span->table == expected && !stride && span->BeginsObjectAt(offset)) return true;
        return HoldsObjectsSlowly(offset, count, expected, stride);
    }
    /// The block whose bytes hold `offset`, or an empty one.
    [[nodiscard]] Span SpanHolding(std::uint64_t offset) const {
        const Span* span = Holding(offset);
        return span ? *span : Span{};
    }
    /// Whether a block begins at `offset` and the `before` bytes before it belong to no block.
    [[nodiscard]] bool BeginsWithRoomBefore(std::uint64_t offset, std::uint32_t before) const;

private:
    bool HoldsObjectsSlowly(std::uint64_t offset, std::uint64_t count, const meta::Table* expected,
                            std::uint32_t stride) const;
    /// The block whose bytes hold `offset`, or null.
    const Span* Holding(std::uint64_t offset) const;

    std::vector<Span> m_spans;
    std::uint64_t m_imageSize = 0;
    /// The block found last: pointers mostly lead to the block of the one before.
    mutable const Span* m_last = nullptr;
};

} // namespace pk::internal
