// The class table of the library's tree node, so that object packs follow its five links. It lives here, beside
// the class tables, because the core below knows nothing of them.

#include <zurtl/core/hierarchy/hierarchy.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/internal_link_entry.h>

namespace {

// Every link points at another node; the entries name this pointer, which is set once the table exists.
const meta::Table* g_hierarchyTable = nullptr;

meta::Entry* HierarchyEntries() {
    static meta::Entry entries[hrc::CHierarchy::kLinkCount + 1];
    std::uint32_t offsets[hrc::CHierarchy::kLinkCount];
    hrc::CHierarchy::GetLinkOffsets(offsets);
    for (int i = 0; i < hrc::CHierarchy::kLinkCount; ++i) {
        entries[i] = {meta::kInternalLink, 0, meta::MakeItem<pk::InternalLinkEntry>(offsets[i], &g_hierarchyTable)};
    }
    return entries;
}

meta::Table g_table("CHierarchy", sizeof(hrc::CHierarchy), HierarchyEntries(), nullptr);
[[maybe_unused]] const bool g_tableNamed = (g_hierarchyTable = &g_table, true);

} // namespace
