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
    /// One block: its objects lie from `begin` to `end`, each `size` bytes.
    struct Span {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        std::uint32_t size = 0;
        const meta::Table* table = nullptr;
        /// 2^64 / size, rounded up: a distance below 2^32 is a multiple of the size exactly when its product with
        /// this, modulo 2^64, is below this. A multiplication in place of a division for every pointer.
        std::uint64_t multipleTest = 0;

        /// Whether an object of the block begins at `offset`.
        [[nodiscard]] bool BeginsObjectAt(std::uint64_t offset) const {
            return offset - begin < end - begin && IsMultiple(offset - begin);
        }
        [[nodiscard]] bool IsMultiple(std::uint64_t distance) const {
            return distance * multipleTest <= multipleTest - 1;
        }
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
