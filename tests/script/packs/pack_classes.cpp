/*
 * Describes the test classes to the reflection system by hand: lists of entries give the offset
 * and kind of each member to follow, and a table joins such a list to a class name, a size and
 * perhaps a parent. Custom data callbacks write and read extra bytes in numbered passes, nodes in
 * pass 0 and leaves in pass 1, and the node hooks log their calls in a list shared by the tests. A
 * separate walk over a holder and a node list reads what their pointers lead to.
 */
#include <tests/script/packs/pack_classes.h>

#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/script/packs/pack_entries.h>

#include <cstddef>
#include <cstring>

namespace zurtl_test {
namespace {

// Entries take the address of a pointer to a table. These pointers need only the addresses of the
// tables, which are known before any constructor runs, so they can come ahead of the tables'
// definitions.
const meta::Table* g_leafPointer = &g_packLeafTable;
const meta::Table* g_nodePointer = &g_packNodeTable;
const meta::Table* g_innerPointer = &g_packInnerTable;

// Makes the custom data differ from the value in the image: a node of value 9 writes 1009, so a
// restored field of 1009 can only have come from the custom data.
constexpr std::uint32_t kCustomBias = 1000;

void SaveNode(const void* object, io::RawArchive& archive) {
    const std::uint32_t value = static_cast<const PackNode*>(object)->value + kCustomBias;
    archive.Write(&value, sizeof value);
}

void LoadNode(void* object, io::RawArchive& archive) {
    // Fills restored and leaves value as the image had it, so the two can be told apart after
    // loading.
    archive.Read(&static_cast<PackNode*>(object)->restored, sizeof(std::uint32_t));
}

void SaveLeaf(const void* object, io::RawArchive& archive) {
    archive.Write(&static_cast<const PackLeaf*>(object)->tag, sizeof(std::uint32_t));
}

void LoadLeaf(void* object, io::RawArchive& archive) {
    archive.Read(&static_cast<PackLeaf*>(object)->tag, sizeof(std::uint32_t));
}

void AfterLoadNode(void* object, const pk::InitContext*) {
    NodeHookCalls().push_back("load " + std::to_string(static_cast<PackNode*>(object)->value));
}

void BeforeReleaseNode(void* object) {
    NodeHookCalls().push_back("release " + std::to_string(static_cast<PackNode*>(object)->value));
}

meta::Entry* LeafEntries() {
    // A static inside a function is built on the first call, so the entries are ready when the
    // table constructors below ask for them.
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
    // The parent's table covers only the first member. It stands at the start of PackHolder, so
    // its offset is the same in both.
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

meta::Entry g_tinyEntries[] = {{}};

} // namespace

meta::Table g_packLeafTable("PackLeaf", sizeof(PackLeaf), LeafEntries(), nullptr);
meta::Table g_packNodeTable("PackNode", sizeof(PackNode), NodeEntries(), nullptr);
meta::Table g_packInnerTable("PackInner", sizeof(PackInner), InnerEntries(), nullptr);
// NOLINTNEXTLINE(bugprone-sizeof-expression): the holder's base is one pointer wide
meta::Table g_packHolderBaseTable("PackHolderBase", sizeof(PackNode*), HolderBaseEntries(), nullptr);
meta::Table g_packHolderTable("PackHolder", sizeof(PackHolder), HolderEntries(), &g_packHolderBaseTable);
meta::Table g_packTinyTable("PackTiny", sizeof(PackTiny), g_tinyEntries, nullptr);

namespace {

// Takes the float's bit pattern, so that any content, even a NaN, can be added up as an integer.
std::uint64_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t TouchList(const PackNode* node) {
    std::uint64_t sum = 0;
    // The step limit ends the walk on a list that loops: a node whose next is itself is read 1000
    // times, then the sum is returned.
    for (int step = 0; node && step < kMostListSteps; ++step, node = node->next) sum += node->value + node->restored;
    return sum;
}

} // namespace

std::uint64_t TouchPackGraph(const PackHolder* holder, const PackNode* head) {
    std::uint64_t sum = TouchList(head);
    if (!holder) return sum;
    sum += TouchList(holder->first) + TouchList(holder->inner.node);
    for (std::uint32_t i = 0; i < holder->leafCount; ++i) sum += Bits(holder->leaves[i].weight) + holder->leaves[i].tag;
    for (const PackLeaf& leaf : holder->list) sum += Bits(leaf.weight) + leaf.tag;
    // A reference says only that it leads inside an object of the pack, not to what lies there: a damaged one may
    // lead to any byte of one, so its float is read without assuming its alignment.
    if (holder->weightOfSecondLeaf) {
        float weight = 0;
        std::memcpy(&weight, holder->weightOfSecondLeaf, sizeof weight);
        sum += Bits(weight);
    }
    return sum;
}

std::vector<std::string>& NodeHookCalls() {
    // One list for the whole program; the fixture's constructor clears it, so each test starts
    // with no calls.
    static std::vector<std::string> calls;
    return calls;
}

} // namespace zurtl_test
