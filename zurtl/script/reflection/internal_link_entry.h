#pragma once

#include <zurtl/core/export.h>
#include <zurtl/script/reflection/class_table.h>

#include <cstdint>

namespace pk {

/// Where a pointer member lies in an object and which class it points to. The target is the address of a table
/// pointer, so that a class may be named before its table exists.
struct ZURTL_API PtrEntryBase {
    std::uint32_t m_offset = 0;
    const meta::Table* const* m_target = nullptr;
};

/// A member that points at another object of the same pack (entry kind 11): the pack writer stores it as an offset
/// and the loader turns it back into an address.
///
///     static const meta::Table* s_nodeTable = &s_table;
///     meta::MakeItem<pk::InternalLinkEntry>(offsetOfNext, &s_nodeTable);
class ZURTL_API InternalLinkEntry : public meta::Item, public PtrEntryBase {
public:
    InternalLinkEntry(std::uint32_t offset, const meta::Table* const* target) : PtrEntryBase{offset, target} {}
    ~InternalLinkEntry() override;
};

} // namespace pk
