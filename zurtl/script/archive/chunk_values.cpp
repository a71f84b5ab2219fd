/*
 * Converts math values, scalars and raw bytes to chunk nodes and items and back. WriteChunk makes
 * a named child through ChildToWrite and lets the WriteFields overload for the type fill it;
 * ReadChunk finds the child through ChildToRead and hands it to the matching ReadFields. The
 * scalar readers share RequiredItem, and the binary pair works on text items. Nothing is undone on
 * failure, so a write that raises partway leaves what it had already added.
 */
#include <zurtl/script/archive/chunk_values.h>

#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/math/components.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/shapes.h>
#include <zurtl/script/archive/archive_exceptions.h>

#include <iterator>
#include <string>

namespace rtl {
namespace {

constexpr bool kStoring = true;
constexpr bool kReading = false;
constexpr char kFirstLetter = 'a';
constexpr int kLetterValues = 16;

// A null parent ends in the same exception as a failed add. A placeholder is no real node, so
// nothing may be written into it.
ZuChunkNode* ChildToWrite(ZuChunkNode* node, const com::zustring& name) {
    ZuChunkNode* child = node ? node->Add(name, false) : nullptr;
    if (!child || child->IsPlaceholder()) throw SerializeException(node, name, SerializeException::kNode, kStoring);
    return child;
}

void WriteFloat(ZuChunkNode* node, const char* name, float value) {
    const ZuChunkItem* item = node->Add(name, value, true);
    if (!item || item->IsPlaceholder()) throw SerializeException(node, name, SerializeException::kItem, kStoring);
}

// A missing item reads as 0.
float ReadFloat(const ZuChunkNode* node, const char* name) {
    const ZuChunkItem* item = node->findItem(name);
    return item->IsPlaceholder() ? 0.0f : item->GetFloat();
}

// The child of that name, or null (after taking the default) when it is missing.
template <typename T>
const ZuChunkNode* ChildToRead(const ZuChunkNode* node, const com::zustring& name, T& value, const T* defaultValue) {
    // A null parent counts as a missing child, so a default still applies when the node above was
    // itself not found.
    const ZuChunkNode* child = node ? node->findNode(name.c_str()) : nullptr;
    if (child && !child->IsPlaceholder()) return child;
    if (!defaultValue) throw SerializeException(node, name, SerializeException::kNode, kReading);
    value = *defaultValue;
    return nullptr;
}

// One loop serves colours, vectors, angles and matrices. Writer and reader walk the same component
// list, which keeps their item names in step.
template <typename T>
void WriteFields(ZuChunkNode* child, const T& value) {
    for (const auto& component : mt::Components<T>()) WriteFloat(child, component.name, value.*component.field);
}

template <typename T>
void ReadFields(const ZuChunkNode* child, T& value) {
    for (const auto& component : mt::Components<T>()) value.*component.field = ReadFloat(child, component.name);
}

// Preferred to the template because a plain function wins at an equal match. Such overloads must
// stay above WriteChunk and ReadChunk: argument-dependent lookup searches the namespaces of the
// arguments, not this one, so a later overload would be missed. The centre shares the child with
// the radius.
void WriteFields(ZuChunkNode* child, const mt::Sphere3D& value) {
    WriteFields(child, value.center);
    WriteFloat(child, "r", value.radius);
}

void ReadFields(const ZuChunkNode* child, mt::Sphere3D& value) {
    ReadFields(child, value.center);
    value.radius = ReadFloat(child, "r");
}

constexpr const char* kPointInfoVectors[] = {"point", "dir", "normal"};

// Paired with kPointInfoVectors by index, so an entry added or moved in one array needs the same
// change in the other.
mt::Vector3 mt::PointInfo::*const kPointInfoFields[] = {&mt::PointInfo::point, &mt::PointInfo::dir,
                                                        &mt::PointInfo::normal};

void WriteFields(ZuChunkNode* child, const mt::PointInfo& value) {
    // Each vector gets a child of its own, since three sets of "x", "y" and "z" in one node would
    // collide.
    for (std::size_t i = 0; i < std::size(kPointInfoVectors); ++i)
        WriteFields(ChildToWrite(child, kPointInfoVectors[i]), value.*kPointInfoFields[i]);
    WriteFloat(child, "dist", value.dist);
}

void ReadFields(const ZuChunkNode* child, mt::PointInfo& value) {
    for (std::size_t i = 0; i < std::size(kPointInfoVectors); ++i) {
        const ZuChunkNode* vector = child->findNode(kPointInfoVectors[i]);
        // Zeroed before the node is tested, so that a missing vector does not keep what the
        // caller's variable held.
        value.*kPointInfoFields[i] = mt::Vector3::x0y0z0;
        if (!vector->IsPlaceholder()) ReadFields(vector, value.*kPointInfoFields[i]);
    }
    value.dist = ReadFloat(child, "dist");
}

// Null is returned only when hasDefault is true. The scalar readers rely on this when they
// dereference defaultValue, and ReadChunkBinary, which passes false, uses the result untested.
const ZuChunkItem* RequiredItem(const ZuChunkNode* node, const com::zustring& name, bool hasDefault) {
    const ZuChunkItem* item = node ? node->findItem(name.c_str()) : nullptr;
    if (item && !item->IsPlaceholder()) return item;
    if (!hasDefault) throw SerializeException(node, name, SerializeException::kItem, kReading);
    return nullptr;
}

} // namespace

// The template bodies stay in this source, so other sources can link only the types instantiated
// below. A new type needs a line there and either an mt::Components list or its own overloads
// above.
template <typename T>
void WriteChunk(ZuChunkNode* node, const com::zustring& name, const T& value) {
    WriteFields(ChildToWrite(node, name), value);
}

template <typename T>
void ChunkUtils::ReadChunk(const ZuChunkNode* node, const com::zustring& name, T& value, const T* defaultValue) {
    if (const ZuChunkNode* child = ChildToRead(node, name, value, defaultValue)) ReadFields(child, value);
}

// The argument is a type named in template arguments, where parentheses cannot stand.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ZURTL_CHUNK_FORM(Type)                                                                                         \
    template ZURTL_API void WriteChunk<Type>(ZuChunkNode*, const com::zustring&, const Type&);                         \
    template ZURTL_API void ChunkUtils::ReadChunk<Type>(const ZuChunkNode*, const com::zustring&, Type&, const Type*);
// NOLINTEND(bugprone-macro-parentheses)

ZURTL_CHUNK_FORM(mt::Color3)
ZURTL_CHUNK_FORM(mt::Color4)
ZURTL_CHUNK_FORM(mt::Vector2)
ZURTL_CHUNK_FORM(mt::Vector3)
ZURTL_CHUNK_FORM(mt::Vector4)
ZURTL_CHUNK_FORM(mt::Angles)
ZURTL_CHUNK_FORM(mt::MatrixAf)
ZURTL_CHUNK_FORM(mt::Matrix4)
ZURTL_CHUNK_FORM(mt::Sphere3D)
ZURTL_CHUNK_FORM(mt::PointInfo)

#undef ZURTL_CHUNK_FORM

void WriteChunkInt(ZuChunkNode* node, const com::zustring& name, int value) {
    const ZuChunkItem* item = node ? node->Add(name, static_cast<std::int32_t>(value), true) : nullptr;
    if (!item || item->IsPlaceholder()) throw SerializeException(node, name, SerializeException::kItem, kStoring);
}

void WriteChunkString(ZuChunkNode* node, const com::zustring& name, const com::zustring& value) {
    const ZuChunkItem* item = node ? node->Add(name, value, true) : nullptr;
    if (!item || item->IsPlaceholder()) throw SerializeException(node, name, SerializeException::kItem, kStoring);
}

void ReadChunkInt(const ZuChunkNode* node, const com::zustring& name, int& value, const int* defaultValue) {
    const ZuChunkItem* item = RequiredItem(node, name, defaultValue != nullptr);
    value = item ? item->GetInt32() : *defaultValue;
}

void ReadChunkFloat(const ZuChunkNode* node, const com::zustring& name, float& value, const float* defaultValue) {
    const ZuChunkItem* item = RequiredItem(node, name, defaultValue != nullptr);
    value = item ? item->GetFloat() : *defaultValue;
}

void ReadChunkString(const ZuChunkNode* node, const com::zustring& name, com::zustring& value,
                     const com::zustring* defaultValue) {
    const ZuChunkItem* item = RequiredItem(node, name, defaultValue != nullptr);
    value = item ? item->GetString() : *defaultValue;
}

// Byte 0x3A becomes "kd": the low half, 10, gives 'k' and the high half, 3, gives 'd'. A size of 0
// stores an empty text.
void WriteChunkBinary(ZuChunkNode* node, const com::zustring& name, const void* data, unsigned size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string letters;
    letters.reserve(2 * static_cast<std::size_t>(size));
    for (unsigned i = 0; i < size; ++i) {
        letters += static_cast<char>(kFirstLetter + (bytes[i] & 0x0F));
        letters += static_cast<char>(kFirstLetter + (bytes[i] >> 4));
    }
    WriteChunkString(node, name, com::zustring(letters.data(), letters.data() + letters.size()));
}

// Letters beyond twice the size are ignored, so an item written from a larger block still fills a
// smaller one.
void ReadChunkBinary(const ZuChunkNode* node, const com::zustring& name, void* data, unsigned size) {
    const com::zustring letters = RequiredItem(node, name, false)->GetString();
    // Reading past the letters would take bytes from beyond the text: a short or damaged item is refused.
    if (letters.length() < 2 * static_cast<std::size_t>(size)) {
        throw SerializeException(node, name, SerializeException::kItem, kReading);
    }
    auto* bytes = static_cast<unsigned char*>(data);
    for (unsigned i = 0; i < size; ++i) {
        const int low = letters[2 * i] - kFirstLetter;
        const int high = letters[2 * i + 1] - kFirstLetter;
        // Letters are checked while bytes are stored, so a bad pair raises the exception after the
        // bytes before it have been overwritten in data.
        if (low < 0 || low >= kLetterValues || high < 0 || high >= kLetterValues) {
            throw SerializeException(node, name, SerializeException::kItem, kReading);
        }
        // Undoes the writer: "kd" gives low 10 and high 3, and 3 * 16 + 10 = 58, which is 0x3A.
        bytes[i] = static_cast<unsigned char>(high * kLetterValues + low);
    }
}

} // namespace rtl
