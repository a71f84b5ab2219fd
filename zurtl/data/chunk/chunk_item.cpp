/*
 * Implements a chunk item: a typed value that sits in its node's doubly linked list and keeps its
 * range, step, browse type and comment in an extras block behind a pointer. Typed getters warn
 * when the type differs and then convert; the Set overloads meet in SetValue, which can ask
 * listeners before a change and the chunk's user after it. The chunk's placeholder item ends the
 * list at both ends, so walks test IsPlaceholder() and not null. The chunk and the placeholder are
 * reached through the parent, which therefore has to be set first.
 */
#include <zurtl/data/chunk/chunk_item.h>

#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/internal/extras.h>
#include <zurtl/data/chunk/internal/names.h>
#include <zurtl/data/chunk/internal/value_conversion.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>

using rtl::chunk_detail::ToByte;
using rtl::chunk_detail::ToFloat;
using rtl::chunk_detail::ToInt32;
using rtl::chunk_detail::ToInt64;
using rtl::chunk_detail::ToText;

namespace {

// The float range of a new item runs from the negated smallest normal float, not from the lowest float: stored
// files compare against exactly these bits.
constexpr std::uint32_t kFloatMaxBits = 0x7F7FFFFFu;
// This is about -1.18e-38, while the lowest float would be 0xFF7FFFFF, about -3.4e38. The default
// float range thus starts just below zero.
constexpr std::uint32_t kFloatMinBits = 0x80800000u;
constexpr std::int32_t kStringMaxLength = 1024;

template <typename T>
constexpr T Largest() {
    return std::numeric_limits<T>::max();
}

} // namespace

// The defaults of each type, indexed by the type.
const ZuChunkItem::Range ZuChunkItem::kDefaultRanges[] = {
    {.byte = {Largest<unsigned char>(), 0, 0}},
    {.int32 = {Largest<std::int32_t>(), std::numeric_limits<std::int32_t>::min(), 0}},
    {.int64 = {Largest<std::int64_t>(), std::numeric_limits<std::int64_t>::min(), 0}},
    {.real = {std::bit_cast<float>(kFloatMaxBits), std::bit_cast<float>(kFloatMinBits), 0}},
    {.length = {kStringMaxLength, 0, 0}},
};

ZuChunkItem::ZuChunkItem() = default;
ZuChunkItem::~ZuChunkItem() { DropExtras(); }

ZuChunkItem::Extras& ZuChunkItem::MakeExtras() { return rtl::chunk_detail::MakeExtras(m_extras); }

void ZuChunkItem::DropExtras() { rtl::chunk_detail::DropExtras(m_extras); }

void ZuChunkItem::SetBrowsType(const com::zustring& browsType) { rtl::chunk_detail::SetBrowsType(m_extras, browsType); }

const ZuBrowsComment& ZuChunkItem::GetComment() const { return rtl::chunk_detail::CommentOf(m_extras); }

void ZuChunkItem::SetComment(const ZuBrowsComment& comment) { rtl::chunk_detail::SetComment(m_extras, comment); }

// A type outside the table falls back to the byte defaults. The unsigned cast catches negative
// types as well: -1 becomes 4294967295, which is past the end, so entry 0 is used.
const ZuChunkItem::Range& ZuChunkItem::ReadRange() const {
    if (m_extras && m_extras->hasRange) return m_extras->range;
    const auto type = static_cast<unsigned>(GetType());
    return kDefaultRanges[type < std::size(kDefaultRanges) ? type : 0];
}

// Starts from a full copy of the defaults, so a setter that writes one field leaves the others
// with usable values.
ZuChunkItem::Range& ZuChunkItem::WriteRange() {
    Extras& extras = MakeExtras();
    if (!extras.hasRange) {
        // The copy has to come before the flag: with hasRange set, ReadRange would return this
        // same range, not yet filled.
        extras.range = ReadRange();
        extras.hasRange = true;
    }
    return extras.range;
}

ZuChunk* ZuChunkItem::GetChunk() const { return m_parent->GetChunk(); }

ZuChunkItem* ZuChunkItem::Placeholder() const { return m_parent->GetChunk()->m_bedItem; }

// Needs m_parent, because Placeholder() goes through it. Only the range and step in the extras are
// given up; a browse type and comment stored there stay.
void ZuChunkItem::InitDefaults(ZuChunkItemType type) {
    m_value.m_type = type;
    m_access = ZuChunkBrowsAccess::kLikeParent;
    m_browsTime = false;
    m_prev = m_next = Placeholder();
    DropRange();
}

void ZuChunkItem::ReInit(const com::zustring& name, ZuChunkItemType type, ZuChunkNode* parent) {
    m_name = name;
    // Set before InitDefaults, which finds the placeholder through the parent.
    m_parent = parent;
    InitDefaults(type);
}

// Takes the item out of the list without destroying it. Call it only on a linked item: an unlinked
// one has the placeholder on both sides, looks like the sole item, and would reset the parent's
// first and last pointers and lower its count.
void ZuChunkItem::unregMeNow() {
    ZuChunkItem* const end = Placeholder();
    // A placeholder neighbour means this item is first or last. The node's pointer is then changed
    // instead of the neighbour's link, since the placeholder's links must keep pointing to itself
    // for IsPlaceholder() to work.
    if (m_prev == end)
        m_parent->m_firstItem = m_next;
    else
        m_prev->m_next = m_next;
    if (m_next == end)
        m_parent->m_lastItem = m_prev;
    else
        m_next->m_prev = m_prev;
    m_prev = m_next = end;
    --m_parent->m_itemCount;
}

// Callers carry on after a mismatch: GetByte on an int32 item holding 300 warns and then gives the
// low byte, 44.
void ZuChunkItem::CheckType(ZuChunkItemType asked) const {
    if (GetType() != asked) GetChunk()->ThrowBadType(this);
}

unsigned char ZuChunkItem::GetByte() const {
    CheckType(ZuChunkItemType::kByte);
    return ToByte(m_value);
}

std::int32_t ZuChunkItem::GetInt32() const {
    CheckType(ZuChunkItemType::kInt32);
    return ToInt32(m_value);
}

std::int64_t ZuChunkItem::GetInt64() const {
    CheckType(ZuChunkItemType::kInt64);
    return ToInt64(m_value);
}

float ZuChunkItem::GetFloat() const {
    CheckType(ZuChunkItemType::kFloat);
    return ToFloat(m_value);
}

com::zustring ZuChunkItem::GetString() const {
    CheckType(ZuChunkItemType::kString);
    return ToText(m_value);
}

// There is no asked type to compare with here, so only the placeholder causes a warning.
ZuVariant ZuChunkItem::Get() const {
    if (IsPlaceholder()) GetChunk()->ThrowBadType(this);
    return m_value;
}

// Converts to the type the item already has, which does not change: 7.9f given to an int32 item is
// stored as 7. Wrapping the value in a variant lets one set of conversions serve each argument
// type.
template <typename T>
void ZuChunkItem::StoreConverted(T value) {
    const ZuVariant given(value);
    ZuVariant::Value& field = m_value.m_value;
    switch (GetType()) {
        case ZuChunkItemType::kByte:
            field.byte = ToByte(given);
            break;
        case ZuChunkItemType::kInt32:
            field.int32 = ToInt32(given);
            break;
        case ZuChunkItemType::kInt64:
            field.int64 = ToInt64(given);
            break;
        case ZuChunkItemType::kFloat:
            field.real = ToFloat(given);
            break;
        case ZuChunkItemType::kString:
            m_value.m_text = ToText(given);
            // Returns at once, because the cleanup after the switch would wipe the text just
            // stored.
            return;
    }
    // A recycled string item may still hold its old text.
    if (!m_value.m_text.empty()) m_value.m_text.clear();
}

// Chosen when T is exactly `const ZuVariant&`. The variant's type comes along with its value, so
// an int32 item given a float variant becomes a float item.
template <>
void ZuChunkItem::StoreConverted(const ZuVariant& value) {
    m_value = value;
}

// Without `notify` the value is stored and nobody is asked or told. With it the order is fixed:
// listeners may refuse, the value is stored, the user may refuse by a negative result, and only
// then are listeners told of the change.
template <typename T>
rtl::Status ZuChunkItem::SetValue(T value, bool notify) {
    if (IsPlaceholder()) return rtl::kFail;
    if (!notify) {
        StoreConverted<T>(value);
        return rtl::kOk;
    }
    ZuChunk* const chunk = GetChunk();
    // Listeners see the value as given, before conversion: for Set(300, true) on a byte item they
    // are shown 300, although 44 would be stored.
    if (!chunk->NotifyItemChanging(this, ZuVariant(value))) return rtl::kFail;
    // A copy of the whole variant, so that undoing a `ZuVariant` set brings back the type and the
    // text too.
    const ZuVariant old = m_value;
    StoreConverted<T>(value);
    if (ZuChunkUser* user = chunk->GetUser()) {
        if (user->OnItemChange(this, ZuChunkUser::kValueSet, old) < 0) {
            m_value = old;
            return rtl::kFail;
        }
    }
    // Comes after the user's answer, so listeners do not hear of a change that was taken back.
    chunk->NotifyItemChanged(this, old);
    return rtl::kOk;
}

rtl::Status ZuChunkItem::Set(unsigned char value, bool notify) { return SetValue(value, notify); }
rtl::Status ZuChunkItem::Set(std::int32_t value, bool notify) { return SetValue(value, notify); }
rtl::Status ZuChunkItem::Set(std::int64_t value, bool notify) { return SetValue(value, notify); }
rtl::Status ZuChunkItem::Set(float value, bool notify) { return SetValue(value, notify); }
rtl::Status ZuChunkItem::Set(const com::zustring& value, bool notify) {
    // T is spelled out as a reference; deduction would make it a value type and copy the text.
    return SetValue<const com::zustring&>(value, notify);
}
// The explicit reference type matters here: a deduced T of `ZuVariant` would miss the
// specialization of StoreConverted and convert to the item's old type.
rtl::Status ZuChunkItem::Set(const ZuVariant& value, bool notify) { return SetValue<const ZuVariant&>(value, notify); }

// An item without limits of its own answers from the type's defaults, for a byte 0 and 255.
void ZuChunkItem::GetByteRange(unsigned char& min, unsigned char& max) const {
    CheckType(ZuChunkItemType::kByte);
    min = ReadRange().byte.min;
    max = ReadRange().byte.max;
}

void ZuChunkItem::GetInt32Range(std::int32_t& min, std::int32_t& max) const {
    CheckType(ZuChunkItemType::kInt32);
    min = ReadRange().int32.min;
    max = ReadRange().int32.max;
}

void ZuChunkItem::GetInt64Range(std::int64_t& min, std::int64_t& max) const {
    CheckType(ZuChunkItemType::kInt64);
    min = ReadRange().int64.min;
    max = ReadRange().int64.max;
}

void ZuChunkItem::GetFloatRange(float& min, float& max) const {
    CheckType(ZuChunkItemType::kFloat);
    min = ReadRange().real.min;
    max = ReadRange().real.max;
}

// The limits count length, not value; a string item without its own gives 0 and 1024.
void ZuChunkItem::GetStringRange(std::int32_t& min, std::int32_t& max) const {
    CheckType(ZuChunkItemType::kString);
    min = ReadRange().length.min;
    max = ReadRange().length.max;
}

// Stores the limits as given: min is not compared with max, and the current value is left alone.
// The setters for the other types work the same way.
ZuChunkItem* ZuChunkItem::SetByteRange(unsigned char min, unsigned char max) {
    CheckType(ZuChunkItemType::kByte);
    WriteRange().byte.min = min;
    WriteRange().byte.max = max;
    return this;
}

ZuChunkItem* ZuChunkItem::SetInt32Range(std::int32_t min, std::int32_t max) {
    CheckType(ZuChunkItemType::kInt32);
    WriteRange().int32.min = min;
    WriteRange().int32.max = max;
    return this;
}

ZuChunkItem* ZuChunkItem::SetInt64Range(std::int64_t min, std::int64_t max) {
    CheckType(ZuChunkItemType::kInt64);
    WriteRange().int64.min = min;
    WriteRange().int64.max = max;
    return this;
}

ZuChunkItem* ZuChunkItem::SetFloatRange(float min, float max) {
    CheckType(ZuChunkItemType::kFloat);
    WriteRange().real.min = min;
    WriteRange().real.max = max;
    return this;
}

ZuChunkItem* ZuChunkItem::SetStringRange(std::int32_t min, std::int32_t max) {
    CheckType(ZuChunkItemType::kString);
    WriteRange().length.min = min;
    WriteRange().length.max = max;
    return this;
}

void ZuChunkItem::GetByteStep(unsigned char& step) const {
    CheckType(ZuChunkItemType::kByte);
    step = ReadRange().byte.step;
}

void ZuChunkItem::GetInt32Step(std::int32_t& step) const {
    CheckType(ZuChunkItemType::kInt32);
    step = ReadRange().int32.step;
}

void ZuChunkItem::GetInt64Step(std::int64_t& step) const {
    CheckType(ZuChunkItemType::kInt64);
    step = ReadRange().int64.step;
}

void ZuChunkItem::GetFloatStep(float& step) const {
    CheckType(ZuChunkItemType::kFloat);
    step = ReadRange().real.step;
}

ZuChunkItem* ZuChunkItem::SetByteStep(unsigned char step) {
    CheckType(ZuChunkItemType::kByte);
    WriteRange().byte.step = step;
    return this;
}

// On a fresh int32 item, a step of 5 first copies the default limits into the item.
// HasDefaultRange() therefore stays true while HasDefaultStep() turns false.
ZuChunkItem* ZuChunkItem::SetInt32Step(std::int32_t step) {
    CheckType(ZuChunkItemType::kInt32);
    WriteRange().int32.step = step;
    return this;
}

ZuChunkItem* ZuChunkItem::SetInt64Step(std::int64_t step) {
    CheckType(ZuChunkItemType::kInt64);
    WriteRange().int64.step = step;
    return this;
}

ZuChunkItem* ZuChunkItem::SetFloatStep(float step) {
    CheckType(ZuChunkItemType::kFloat);
    WriteRange().real.step = step;
    return this;
}

// Needs m_extras, which HasDefaultRange() checks first. Limits are compared by value, so an item
// whose limits were set back to the defaults counts as default again.
bool ZuChunkItem::RangeIsDefault() const {
    const Range& defaults = kDefaultRanges[static_cast<unsigned>(GetType())];
    switch (GetType()) {
        case ZuChunkItemType::kByte:
            return m_extras->range.byte.max == defaults.byte.max && m_extras->range.byte.min == defaults.byte.min;
        case ZuChunkItemType::kInt32:
            return m_extras->range.int32.max == defaults.int32.max && m_extras->range.int32.min == defaults.int32.min;
        case ZuChunkItemType::kInt64:
            return m_extras->range.int64.max == defaults.int64.max && m_extras->range.int64.min == defaults.int64.min;
        case ZuChunkItemType::kFloat:
            return std::bit_cast<std::uint32_t>(m_extras->range.real.max) == kFloatMaxBits &&
                   std::bit_cast<std::uint32_t>(m_extras->range.real.min) == kFloatMinBits;
        case ZuChunkItemType::kString:
            return m_extras->range.length.max == defaults.length.max &&
                   m_extras->range.length.min == defaults.length.min;
    }
    return true;
}

// Needs m_extras, like RangeIsDefault. The default step is 0 for the numeric types.
bool ZuChunkItem::StepIsDefault() const {
    switch (GetType()) {
        case ZuChunkItemType::kByte:
            return m_extras->range.byte.step == 0;
        case ZuChunkItemType::kInt32:
            return m_extras->range.int32.step == 0;
        case ZuChunkItemType::kInt64:
            return m_extras->range.int64.step == 0;
        case ZuChunkItemType::kFloat:
            // A step of -0 is a step of its own: it is saved and copied.
            return std::bit_cast<std::uint32_t>(m_extras->range.real.step) == 0;
        case ZuChunkItemType::kString:
            return true;
    }
    return true;
}

com::zustring ZuChunkItem::GetBrowsName() const {
    const com::zustring& shown = GetComment().browsName;
    return shown.empty() ? m_name : shown;
}

com::zustring ZuChunkItem::GetFullPath() const { return m_parent->GetFullPath() + "/" + m_name; }

// Looking ahead first lets mergeOwnPart pair items that share a name in order: in a list x, a, a,
// asking the first "a" for "a" gives the second one. Asking the second gives itself, since this
// item is tried before the earlier ones.
const ZuChunkItem* ZuChunkItem::GetBrother(const com::zustring& name) const {
    using rtl::chunk_detail::SameName;
    for (const ZuChunkItem* item = m_next; !item->IsPlaceholder(); item = item->m_next)
        if (SameName(item->m_name, name)) return item;
    if (SameName(m_name, name)) return this;
    // Walks backwards, so among earlier items the nearest match wins, not the first in the list.
    for (const ZuChunkItem* item = m_prev; !item->IsPlaceholder(); item = item->m_prev)
        if (SameName(item->m_name, name)) return item;
    return Placeholder();
}

// Shares the const search; the result may lose its const because the call started from a non-const
// item of the same node.
ZuChunkItem* ZuChunkItem::GetBrother(const com::zustring& name) {
    return const_cast<ZuChunkItem*>(static_cast<const ZuChunkItem*>(this)->GetBrother(name));
}

// The item has no listener list of its own; the chunk receives the listener together with this
// item.
rtl::Status ZuChunkItem::AddUser(ZuChunkUser* user) { return GetChunk()->AddUser(user, this); }

rtl::Status ZuChunkItem::RemoveUser(ZuChunkUser* user) { return GetChunk()->RemoveUser(user, this); }
