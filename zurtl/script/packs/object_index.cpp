/*
 * Keeps the image's blocks sorted by offset to tell which object, if any, begins at a given place.
 * Add collects the blocks; Seal sorts them and must succeed before the first lookup, because
 * Holding searches by bisection. Lookups update m_last even in const methods.
 */
#include <zurtl/script/packs/internal/object_index.h>

#include <zurtl/script/reflection/class_table.h>

#include <algorithm>
#include <bit>

namespace pk::internal {

void ObjectIndex::Add(std::uint64_t offset, std::uint32_t count, std::uint32_t size, const meta::Table* table) {
    const std::uint64_t end = offset + std::uint64_t{size} * count;
    // This also keeps out size 0, whose shift below would be 32, too far for a 32-bit value.
    if (end <= offset) return;
    const auto shift = static_cast<unsigned>(std::countr_zero(size));
    const std::uint64_t odd = size >> shift;
    // Newton's step doubles the bits of the inverse that are right; an odd number is its own inverse to 3 bits.
    std::uint64_t inverse = odd;
    // The 3 right bits become 6, 12, 24, 48, then all 64. For size 24, shift and odd factor are
    // both 3: distance 48 times the inverse is 16, rotated by 3 it is object 2.
    for (int step = 0; step < 5; ++step) inverse *= 2 - odd * inverse;
    m_spans.push_back({offset, end, count, size, table, inverse, shift});
}

bool ObjectIndex::Seal() {
    std::sort(m_spans.begin(), m_spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    m_last = nullptr;
    for (std::size_t i = 1; i < m_spans.size(); ++i) {
        if (m_spans[i].begin < m_spans[i - 1].end) return false;
    }
    return true;
}

const ObjectIndex::Span* ObjectIndex::Holding(std::uint64_t offset) const {
    if (m_last && m_last->begin <= offset && offset < m_last->end) return m_last;
    auto after = std::upper_bound(m_spans.begin(), m_spans.end(), offset,
                                  [](std::uint64_t value, const Span& span) { return value < span.begin; });
    if (after == m_spans.begin()) return nullptr;
    const Span* span = &*(after - 1);
    if (offset >= span->end) return nullptr;
    m_last = span;
    return span;
}

bool ObjectIndex::HoldsObjectsSlowly(std::uint64_t offset, std::uint64_t count, const meta::Table* expected,
                                     std::uint32_t stride) const {
    const Span* span = Holding(offset);
    if (!span || (stride && span->size != stride)) return false;
    const std::uint64_t first = span->ObjectAt(offset);
    // Testing first against the count beforehand keeps the subtraction from wrapping: from object
    // 3 of 5, at most 2 fit.
    if (first >= span->count || count > span->count - first) return false;
    return span->table == expected || !expected || span->table->IsDerivedFrom(expected);
}

bool ObjectIndex::BeginsWithRoomBefore(std::uint64_t offset, std::uint32_t before) const {
    const Span* span = Holding(offset);
    // An offset smaller than the room asked for would make the subtraction below wrap.
    if (!span || span->begin != offset || offset < before) return false;
    if (span == m_spans.data()) return true;
    return (span - 1)->end <= offset - before;
}

} // namespace pk::internal
