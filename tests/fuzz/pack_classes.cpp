/*
 * Describes the classes of the pack fuzzing to the library's reflection, so that packs of them can
 * be written and loaded. For each class a function supplies a list of entries, which name the
 * offsets of its pointers, arrays and embedded parts or the functions that save and load custom
 * data. The tables at the end join these lists to a name, a size and, for the holder, a parent.
 */
#include <tests/fuzz/pack_classes.h>

#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/script/packs/pack_entries.h>

#include <cstddef>

namespace zurtl_fuzz {

extern meta::Table g_packInnerTable;

namespace {

// Entries take the address of these pointers rather than of a table. That lets an entry name a
// table that is constructed later, such as the node's link to its own class.
const meta::Table* g_leafPointer = &g_packLeafTable;
const meta::Table* g_nodePointer = &g_packNodeTable;
const meta::Table* g_innerPointer = &g_packInnerTable;

void SaveNode(const void* object, io::RawArchive& archive) {
    archive.Write(&static_cast<const PackNode*>(object)->value, sizeof(std::uint32_t));
}

// The saved value goes into another field, so a loaded node shows both the value from the image
// and the one from the custom data.
void LoadNode(void* object, io::RawArchive& archive) {
    archive.Read(&static_cast<PackNode*>(object)->restored, sizeof(std::uint32_t));
}

void SaveLeaf(const void* object, io::RawArchive& archive) {
    archive.Write(&static_cast<const PackLeaf*>(object)->tag, sizeof(std::uint32_t));
}

void LoadLeaf(void* object, io::RawArchive& archive) {
    archive.Read(&static_cast<PackLeaf*>(object)->tag, sizeof(std::uint32_t));
}

// The hooks touch only the node itself: what its link points to may be any bytes of the image.
void AfterLoadNode(void* object, const pk::InitContext*) { ++static_cast<PackNode*>(object)->restored; }

void BeforeReleaseNode(void* object) { static_cast<PackNode*>(object)->value = 0; }

meta::Entry* LeafEntries() {
    // The empty entry ends the list. The array is static because the table is given a pointer to
    // it that has to outlive this call.
    static meta::Entry entries[] = {
        {meta::kCustomData, 0, meta::MakeItem<pk::CustomDataEntry>(&SaveLeaf, &LoadLeaf, std::uint8_t{1})}, {}};
    return entries;
}

meta::Entry* NodeEntries() {
    static meta::Entry entries[] = {
        {meta::kInternalLink, 0, meta::MakeItem<pk::InternalLinkEntry>(offsetof(PackNode, next), &g_nodePointer)},
        {meta::kCustomData, 0, meta::MakeItem<pk::CustomDataEntry>(&SaveNode, &LoadNode, std::uint8_t{0})},
        {meta::kPackHooks, 0, meta::MakeItem<pk::PackHooksEntry>(&AfterLoadNode, &BeforeReleaseNode)},
        {}};
    return entries;
}

meta::Entry* InnerEntries() {
    static meta::Entry entries[] = {
        {meta::kInternalLink, 0, meta::MakeItem<pk::InternalLinkEntry>(offsetof(PackInner, node), &g_nodePointer)}, {}};
    return entries;
}

meta::Entry* HolderBaseEntries() {
    // Describes the holder's first member, which lies at offset 0. The base table's size of one
    // pointer therefore covers exactly this field.
    static meta::Entry entries[] = {
        {meta::kInternalLink, 0, meta::MakeItem<pk::InternalLinkEntry>(offsetof(PackHolder, first), &g_nodePointer)},
        {}};
    return entries;
}

meta::Entry* HolderEntries() {
    static meta::Entry entries[] = {
        {meta::kInternalArray, 0,
         meta::MakeItem<pk::InternalArrayEntry>(offsetof(PackHolder, leaves), &g_leafPointer,
                                                offsetof(PackHolder, leafCount))},
        {meta::kEmbeddedVector, 0, meta::MakeItem<pk::EmbeddedVectorEntry>(offsetof(PackHolder, list), &g_leafPointer)},
        {meta::kEmbeddedObject, 0,
         meta::MakeItem<pk::EmbeddedObjectEntry>(offsetof(PackHolder, inner), &g_innerPointer)},
        {meta::kPackReference, 0, meta::MakeItem<pk::PackReferenceEntry>(offsetof(PackHolder, weightOfSecondLeaf))},
        {}};
    return entries;
}

} // namespace

meta::Table g_packLeafTable("FuzzLeaf", sizeof(PackLeaf), LeafEntries(), nullptr);
meta::Table g_packNodeTable("FuzzNode", sizeof(PackNode), NodeEntries(), nullptr);
meta::Table g_packInnerTable("FuzzInner", sizeof(PackInner), InnerEntries(), nullptr);
// NOLINTNEXTLINE(bugprone-sizeof-expression): the holder's base is one pointer wide
meta::Table g_packHolderBaseTable("FuzzHolderBase", sizeof(PackNode*), HolderBaseEntries(), nullptr);
// Defined after its parent, since tables in one source file are constructed in the order they are
// written.
meta::Table g_packHolderTable("FuzzHolder", sizeof(PackHolder), HolderEntries(), &g_packHolderBaseTable);

} // namespace zurtl_fuzz
