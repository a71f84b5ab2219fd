/*
 * Moves reflected values to or from the items of one chunk node, each found by its field name
 * rather than by position. Strings, numbers and bools go through a pair of helpers that throw when
 * the node is null or the item is absent or a placeholder. Vectors, colours and angles go to the
 * chunk value functions instead. Node and direction are fixed when the serializator is made.
 */
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/vector.h>
#include <zurtl/script/archive/archive.h>
#include <zurtl/script/archive/archive_exceptions.h>
#include <zurtl/script/archive/chunk_values.h>
#include <zurtl/script/reflection/serializator.h>

#include <cstdint>

namespace meta {
namespace {

constexpr bool kStoring = true;
constexpr bool kReading = false;
// Fields are found by name, as in script tables.
constexpr std::uint32_t kFindsFieldsByName = 1;

// Callers cast to the item type they want stored, since the type of the argument selects what is
// added. A null node fails in the same way as a refused item.
template <typename Value>
void StoreItem(ZuChunkNode* node, const com::zustring& name, Value value) {
    const ZuChunkItem* item = node ? node->Add(name, value, true) : nullptr;
    if (!item || item->IsPlaceholder()) {
        throw rtl::SerializeException(node, name, rtl::SerializeException::kItem, kStoring);
    }
}

// The reference points into the node. As a failure throws before the caller assigns, the caller's
// value then stays as it was.
const ZuChunkItem& ItemToRead(const ZuChunkNode* node, const com::zustring& name) {
    const ZuChunkItem* item = node ? node->findItem(name.c_str()) : nullptr;
    if (!item || item->IsPlaceholder()) {
        throw rtl::SerializeException(node, name, rtl::SerializeException::kItem, kReading);
    }
    return *item;
}

// The node is passed on unchecked: StoreItem and ItemToRead, with their exceptions, play no part
// for these types.
template <typename T>
void MoveMathValue(ZuChunkNode* node, bool store, T& value, const com::zustring& name) {
    if (store) {
        rtl::WriteChunk(node, name, value);
    } else {
        rtl::ChunkUtils::ReadChunk<T>(node, name, value, nullptr);
    }
}

} // namespace

ChunkSerializator::ChunkSerializator(ZuChunkNode* node, bool store)
    : Serializator(kFindsFieldsByName, store), m_node(node) {}

// Takes the archive's current node once, so if the archive moves to another node later, this
// serializator stays on the first.
ChunkSerializator::ChunkSerializator(rtl::Archive& archive)
    : ChunkSerializator(archive.GetCurrentNode(), archive.IsStoring()) {}

void ChunkSerializator::Serialize(mt::Color4& value, const com::zustring& name) {
    MoveMathValue(m_node, m_store, value, name);
}
void ChunkSerializator::Serialize(mt::Color3& value, const com::zustring& name) {
    MoveMathValue(m_node, m_store, value, name);
}
void ChunkSerializator::Serialize(mt::Angles& value, const com::zustring& name) {
    MoveMathValue(m_node, m_store, value, name);
}
void ChunkSerializator::Serialize(mt::Vector3& value, const com::zustring& name) {
    MoveMathValue(m_node, m_store, value, name);
}
void ChunkSerializator::Serialize(mt::Vector2& value, const com::zustring& name) {
    MoveMathValue(m_node, m_store, value, name);
}

void ChunkSerializator::Serialize(com::zustring& value, const com::zustring& name) {
    if (m_store) {
        StoreItem(m_node, name, value);
    } else {
        value = ItemToRead(m_node, name).GetString();
    }
}

// Chunks hold no doubles: the value travels as a float, which stored files rely on.
void ChunkSerializator::Serialize(double& value, const com::zustring& name) {
    // Precision beyond a float is lost on the way: 16777217.0 is stored as 16777216.0 and comes
    // back so.
    if (m_store) {
        StoreItem(m_node, name, static_cast<float>(value));
    } else {
        value = ItemToRead(m_node, name).GetFloat();
    }
}

void ChunkSerializator::Serialize(float& value, const com::zustring& name) {
    if (m_store) {
        StoreItem(m_node, name, value);
    } else {
        value = ItemToRead(m_node, name).GetFloat();
    }
}

// The value travels as a signed number with the same 32 bits: 4294967295 is stored as -1, and the
// cast on reading gives 4294967295 again.
void ChunkSerializator::Serialize(unsigned int& value, const com::zustring& name) {
    if (m_store) {
        StoreItem(m_node, name, static_cast<std::int32_t>(value));
    } else {
        value = static_cast<unsigned int>(ItemToRead(m_node, name).GetInt32());
    }
}

void ChunkSerializator::Serialize(int& value, const com::zustring& name) {
    if (m_store) {
        StoreItem(m_node, name, static_cast<std::int32_t>(value));
    } else {
        value = ItemToRead(m_node, name).GetInt32();
    }
}

// Stored as the integer 1 or 0; on reading, any other non-zero integer also counts as true.
void ChunkSerializator::Serialize(bool& value, const com::zustring& name) {
    if (m_store) {
        StoreItem(m_node, name, static_cast<std::int32_t>(value ? 1 : 0));
    } else {
        value = ItemToRead(m_node, name).GetInt32() != 0;
    }
}

} // namespace meta
