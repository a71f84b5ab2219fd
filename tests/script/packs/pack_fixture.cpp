#include <tests/script/packs/pack_fixture.h>

#include <zurtl/files/streams/raw_archive.h>

#include <cstddef>

namespace zurtl_test {
namespace {

const meta::Table* g_leafPointer = &g_packLeafTable;
const meta::Table* g_nodePointer = &g_packNodeTable;
const meta::Table* g_innerPointer = &g_packInnerTable;

constexpr std::uint32_t kCustomBias = 1000;

void SaveNode(const void* object, io::RawArchive& archive) {
    const std::uint32_t value = static_cast<const PackNode*>(object)->value + kCustomBias;
    archive.Write(&value, sizeof value);
}

void LoadNode(void* object, io::RawArchive& archive) {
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

std::vector<std::string>& NodeHookCalls() {
    static std::vector<std::string> calls;
    return calls;
}

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

void PutU32At(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

std::uint64_t WordAt(const std::string& bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

PackFileParts ParsePackFile(const std::string& bytes) {
    PackFileParts parts;
    std::size_t at = 32;
    const std::uint32_t length = U32At(bytes, at);
    parts.signature = bytes.substr(at + 4, length);
    at += 4 + length;
    parts.headerAt = at;
    parts.blocks = U32At(bytes, at);
    parts.classes = U32At(bytes, at + 4);
    parts.imageSize = U32At(bytes, at + 8);
    parts.named = U32At(bytes, at + 12);
    parts.checksum = U32At(bytes, at + 16);
    at += 20;
    parts.checkPoints.push_back(bytes.at(at++));
    parts.classNamesAt = at;
    for (std::uint32_t i = 0; i < parts.classes; ++i, at += 65) parts.classNames.push_back(bytes.substr(at, 65));
    parts.checkPoints.push_back(bytes.at(at++));
    parts.blocksAt = at;
    for (std::uint32_t i = 0; i < parts.blocks; ++i, at += 12) {
        parts.blockList.push_back({U32At(bytes, at), U32At(bytes, at + 4), U32At(bytes, at + 8)});
    }
    parts.checkPoints.push_back(bytes.at(at++));
    parts.imageAt = at;
    parts.image = bytes.substr(at, parts.imageSize);
    at += parts.imageSize;
    parts.checkPoints.push_back(bytes.at(at++));
    parts.namedAt = at;
    for (std::uint32_t i = 0; i < parts.named; ++i) {
        const std::uint32_t nameLength = U32At(bytes, at);
        PackFileParts::Named named{bytes.substr(at + 4, nameLength), 0, 0, 0};
        at += 4 + nameLength;
        named.offset = U32At(bytes, at);
        named.count = U32At(bytes, at + 4);
        named.classIndex = U32At(bytes, at + 8);
        at += 12;
        parts.namedList.push_back(named);
    }
    parts.checkPoints.push_back(bytes.at(at++));
    parts.rest = bytes.substr(at);
    return parts;
}

} // namespace zurtl_test
