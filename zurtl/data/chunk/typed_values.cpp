/*
 * Moves single named values between program variables and the items of a chunk node. Each overload
 * picks an item type or a component layout and hands over to a shared template; rectangles have
 * their own code because what is stored differs from what the variable holds. Lookups are tested
 * with `IsPlaceholder`, not against null, and a failure prints a warning before `kFail` is
 * returned. The read and write overload of a type must agree on the item type, or values stop
 * surviving a round trip.
 */
#include <zurtl/data/chunk/typed_values.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/math/components.h>

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace rtl {
namespace {

constexpr const char* kColorBrowsType = "COLOR_RGB";

// For a scalar, `node` is the node that was searched; for a math value or rectangle it is the
// child that carries the value's name. A rectangle "view" without "Left" thus reports item "left"
// from node "view".
void WarnItemRead(const char* item, const com::zustring& node) {
    g_pWarning->Printf("Read chunk: failed to read item \"%s\" from node \"%s\"\n", item, node.c_str());
}

// Takes the name of the child that was looked for, not that of the node searched.
void WarnNodeRead(const com::zustring& node) {
    g_pWarning->Printf("Read chunk: failed to read node \"%s\"\n", node.c_str());
}

void WarnItemWrite(const char* item, const char* preposition, const com::zustring& node) {
    g_pWarning->Printf("Write chunk: failed to write item \"%s\" %s node \"%s\"\n", item, preposition, node.c_str());
}

void WarnNodeWrite(const com::zustring& node) {
    g_pWarning->Printf("Write chunk: failed to write node \"%s\"\n", node.c_str());
}

// The item, or null after the warning.
const ZuChunkItem* FindScalar(const ZuChunkNode* node, const com::zustring& name) {
    // The result is dereferenced at once: a miss is expected as a placeholder object. `node` is
    // not checked either, so callers must pass a real one.
    const ZuChunkItem* item = node->findItem(name.c_str());
    if (!item->IsPlaceholder()) return item;
    WarnItemRead(name.c_str(), node->GetName());
    return nullptr;
}

// `get` chooses the item accessor and the cast then fits its result to the variable, so several
// variable types can share one accessor.
template <typename Value, typename Getter>
Status ReadScalar(const ZuChunkNode* node, const com::zustring& name, Value& value, Getter get) {
    const ZuChunkItem* item = FindScalar(node, name);
    if (!item) {
        // A default placed in the variable beforehand does not survive a failed scalar read;
        // callers must set it after seeing `kFail`.
        value = Value{};
        return kFail;
    }
    // The cast narrows without a range check: an int32 item of 70000 read into an unsigned short
    // becomes 4464 (70000 - 65536).
    value = static_cast<Value>(get(item));
    return kOk;
}

// `Stored` decides the type of item that is added, which is why callers name it or cast the value
// first instead of passing whatever type they hold.
template <typename Stored>
Status WriteScalar(ZuChunkNode* node, const com::zustring& name, Stored value) {
    // A refused change is no failure here: only a name taken by another type is.
    if (!node->Add(name, value, true)->IsPlaceholder()) return kOk;
    WarnItemWrite(name.c_str(), "to", node->GetName());
    return kFail;
}

// The accessors shared by the numeric overloads. The 8-, 16- and 32-bit reads must use the one
// matching what the `Write` of that type stores.
const auto kByte = [](const ZuChunkItem* item) { return item->GetByte(); };
const auto kInt32 = [](const ZuChunkItem* item) { return item->GetInt32(); };
const auto kInt64 = [](const ZuChunkItem* item) { return item->GetInt64(); };
const auto kFloat = [](const ZuChunkItem* item) { return item->GetFloat(); };

// Fills `value` in place, component by component, in the order of `mt::Components`. If the third
// item is missing, the first two components are already new and the rest keep their old values; if
// the child node is missing, nothing changes.
template <typename T>
Status ReadComponents(const ZuChunkNode* node, const com::zustring& name, T& value) {
    const ZuChunkNode* child = node->findNode(name.c_str());
    if (child->IsPlaceholder()) {
        WarnNodeRead(name);
        return kFail;
    }
    for (const auto& component : mt::Components<T>()) {
        const ZuChunkItem* item = child->findItem(component.name);
        if (item->IsPlaceholder()) {
            WarnItemRead(component.name, name);
            return kFail;
        }
        // `field` is a pointer to member, so this one loop serves vectors, colours, angles and
        // matrices alike.
        value.*component.field = item->GetFloat();
    }
    return kOk;
}

// Adds the child node first and then one float item per component. Nothing is rolled back: when a
// component fails, those before it stay written and the node stays in place.
template <typename T>
Status WriteComponents(ZuChunkNode* node, const com::zustring& name, const T& value, const char* preposition = "to") {
    ZuChunkNode* child = node->Add(name, false);
    if (child->IsPlaceholder()) {
        WarnNodeWrite(name);
        return kFail;
    }
    // Decided at compile time by the exact type, so a `Color4` node gets no browse type from here.
    if constexpr (std::is_same_v<T, mt::Color3>) child->SetBrowsType(kColorBrowsType);
    for (const auto& component : mt::Components<T>()) {
        if (child->Add(component.name, value.*component.field, true)->IsPlaceholder()) {
            WarnItemWrite(component.name, preposition, name);
            return kFail;
        }
    }
    return kOk;
}

// The rectangle's items, with the lower-case names its messages use.
struct RectItem {
    const char* name;
    const char* spoken;
};
// The order is a contract with both rectangle overloads, which index their `parts` by it: 0 left,
// 1 top, 2 width, 3 height.
constexpr RectItem kRectItems[] = {{"Left", "left"}, {"Top", "top"}, {"Width", "width"}, {"Height", "height"}};
constexpr std::size_t kRectParts = std::size(kRectItems);

} // namespace

Status Read(const ZuChunkNode* node, const com::zustring& name, com::zustring& value) {
    return ReadScalar(node, name, value, [](const ZuChunkItem* item) { return item->GetString(); });
}
// Compares with zero rather than with 1, so an item holding 2 also reads as true.
Status Read(const ZuChunkNode* node, const com::zustring& name, bool& value) {
    return ReadScalar(node, name, value, [](const ZuChunkItem* item) { return item->GetInt32() != 0; });
}
// The byte is reinterpreted as signed: a stored 255 reads back as the -1 that was written.
Status Read(const ZuChunkNode* node, const com::zustring& name, signed char& value) {
    return ReadScalar(node, name, value, kByte);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, unsigned char& value) {
    return ReadScalar(node, name, value, kByte);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, short& value) {
    return ReadScalar(node, name, value, kInt32);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, unsigned short& value) {
    return ReadScalar(node, name, value, kInt32);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, int& value) {
    return ReadScalar(node, name, value, kInt32);
}
// Goes through the signed accessor, and the cast restores the upper half of the range: a stored -1
// reads as 4294967295.
Status Read(const ZuChunkNode* node, const com::zustring& name, unsigned int& value) {
    return ReadScalar(node, name, value, kInt32);
}
// The item is 64 bits wide; where `long` has 32 bits, as on Windows, the cast drops the upper
// half.
Status Read(const ZuChunkNode* node, const com::zustring& name, long& value) {
    return ReadScalar(node, name, value, kInt64);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, long long& value) {
    return ReadScalar(node, name, value, kInt64);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, float& value) {
    return ReadScalar(node, name, value, kFloat);
}
// Fetched as a float, so a double gains no precision here: 0.1 comes back as about 0.100000001.
Status Read(const ZuChunkNode* node, const com::zustring& name, double& value) {
    return ReadScalar(node, name, value, kFloat);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Vector2& value) {
    return ReadComponents(node, name, value);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Vector3& value) {
    return ReadComponents(node, name, value);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Vector4& value) {
    return ReadComponents(node, name, value);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Color3& value) {
    return ReadComponents(node, name, value);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Color4& value) {
    return ReadComponents(node, name, value);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Angles& value) {
    return ReadComponents(node, name, value);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, mt::Matrix4& value) {
    return ReadComponents(node, name, value);
}
Status Read(const ZuChunkNode* node, const com::zustring& name, mt::MatrixAf& value) {
    return ReadComponents(node, name, value);
}

Status Read(const ZuChunkNode* node, const com::zustring& name, mt::MTBasicRect<float>& value) {
    const ZuChunkNode* child = node->findNode(name.c_str());
    if (child->IsPlaceholder()) {
        WarnNodeRead(name);
        return kFail;
    }
    // Collected here first, so that a missing item leaves the caller's rectangle untouched, unlike
    // the component reads above.
    float parts[kRectParts];
    for (std::size_t i = 0; i < kRectParts; ++i) {
        const ZuChunkItem* item = child->findItem(kRectItems[i].name);
        if (item->IsPlaceholder()) {
            WarnItemRead(kRectItems[i].spoken, name);
            return kFail;
        }
        parts[i] = item->GetFloat();
    }
    const float left = parts[0];
    const float top = parts[1];
    // The constructor takes left, right, top, bottom, while the items hold a size. Left 10, Top
    // 20, Width 100, Height 50 give (10, 110, 20, 70).
    value = mt::MTBasicRect<float>(left, left + parts[2], top, top + parts[3]);
    return kOk;
}

Status Write(ZuChunkNode* node, const com::zustring& name, const com::zustring& value) {
    // Naming the reference type keeps the text from being copied into the by-value parameter of
    // `WriteScalar`.
    return WriteScalar<const com::zustring&>(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, const char* value) {
    // A null pointer is stored as empty text. The explicit `zustring` selects the overload above;
    // a plain pointer would call this one again.
    return Write(node, name, com::zustring(value ? value : ""));
}
Status Write(ZuChunkNode* node, const com::zustring& name, bool value) {
    // Stored as int32, the item type that the bool `Read` asks for.
    return WriteScalar<std::int32_t>(node, name, value ? 1 : 0);
}
Status Write(ZuChunkNode* node, const com::zustring& name, signed char value) {
    // Without the cast, `Stored` would be deduced as signed char instead of the byte type; -1 is
    // stored as 255.
    return WriteScalar(node, name, static_cast<unsigned char>(value));
}
Status Write(ZuChunkNode* node, const com::zustring& name, unsigned char value) {
    return WriteScalar(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, short value) {
    return WriteScalar<std::int32_t>(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, unsigned short value) {
    return WriteScalar<std::int32_t>(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, int value) {
    return WriteScalar<std::int32_t>(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, unsigned int value) {
    // Keeps the 32 bits but not the sign: 4294967295 is stored as -1, which the matching `Read`
    // turns back.
    return WriteScalar(node, name, static_cast<std::int32_t>(value));
}
Status Write(ZuChunkNode* node, const com::zustring& name, long value) {
    return WriteScalar<std::int64_t>(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, long long value) {
    return WriteScalar<std::int64_t>(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, float value) { return WriteScalar(node, name, value); }
Status Write(ZuChunkNode* node, const com::zustring& name, double value) {
    return WriteScalar(node, name, static_cast<float>(value));
}
Status Write(ZuChunkNode* node, const com::zustring& name, mt::Vector2 value) {
    return WriteComponents(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, mt::Vector3 value) {
    // This one message has always said "from node"; it is kept for whoever matches it.
    return WriteComponents(node, name, value, "from");
}
Status Write(ZuChunkNode* node, const com::zustring& name, mt::Vector4 value) {
    return WriteComponents(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, mt::Color3 value) {
    return WriteComponents(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, mt::Color4 value) {
    return WriteComponents(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, mt::Angles value) {
    return WriteComponents(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, mt::Matrix4 value) {
    return WriteComponents(node, name, value);
}
Status Write(ZuChunkNode* node, const com::zustring& name, mt::MatrixAf value) {
    return WriteComponents(node, name, value);
}

Status Write(ZuChunkNode* node, const com::zustring& name, mt::MTBasicRect<float> value) {
    // Looks the child up instead of adding it, so the node and its four items must exist before a
    // rectangle can be written.
    ZuChunkNode* child = node->findNode(name.c_str());
    if (child->IsPlaceholder()) {
        WarnNodeWrite(name);
        return kFail;
    }
    // The inverse of the rectangle `Read`: left 10, top 20, right 110, bottom 70 become 10, 20,
    // 100, 50.
    const float parts[kRectParts] = {value.left, value.top, value.right - value.left, value.bottom - value.top};
    for (std::size_t i = 0; i < kRectParts; ++i) {
        ZuChunkItem* item = child->findItem(kRectItems[i].name);
        if (item->IsPlaceholder()) {
            WarnItemWrite(kRectItems[i].spoken, "from", name);
            return kFail;
        }
        // The items are set one at a time, so a later one that is missing leaves the earlier ones
        // already updated.
        item->Set(parts[i], false);
    }
    return kOk;
}

} // namespace rtl
