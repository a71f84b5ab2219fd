#include <zurtl/script/packs/internal/object_index.h>

#include <zurtl/script/reflection/class_table.h>

#include <algorithm>

namespace pk::internal {

void ObjectIndex::Add(std::uint64_t offset, std::uint32_t count, std::uint32_t size, const meta::Table* table) {
    const std::uint64_t end = offset + std::uint64_t{size} * count;
    const std::uint32_t mask = (size & (size - 1)) == 0 ? size - 1 : 0;
    if (end > offset) m_spans.push_back({offset, end, size, table, mask});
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

bool ObjectIndex::HoldsObjects(std::uint64_t offset, std::uint64_t count, const meta::Table* expected,
                               std::uint32_t stride) const {
    const Span* span = Holding(offset);
    if (!span || (stride && span->size != stride)) return false;
    const std::uint64_t into = offset - span->begin;
    // Most blocks hold one object, and most pointers lead to the start of a block.
    if (!OnObjectStart(*span, into)) return false;
    if (count == 1 ? span->end - offset < span->size : count > (span->end - offset) / span->size) return false;
    return span->table == expected || !expected || span->table->IsDerivedFrom(expected);
}

bool ObjectIndex::BeginsWithRoomBefore(std::uint64_t offset, std::uint32_t before) const {
    const Span* span = Holding(offset);
    if (!span || span->begin != offset || offset < before) return false;
    if (span == m_spans.data()) return true;
    return (span - 1)->end <= offset - before;
}

} // namespace pk::internal
