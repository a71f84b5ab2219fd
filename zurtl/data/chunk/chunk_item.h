#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/zu_variant.h>
#include <zurtl/data/chunk/chunk_browse.h>
#include <zurtl/data/chunk/chunk_item_type.h>

#include <cstddef>
#include <cstdint>

class ZuChunk;
class ZuChunkNode;
class ZuChunkUser;

namespace rtl::chunk_detail {
class BinaryWriter;
class TextWriter;
class TreeBuilder;
class UnboundedCaches;
} // namespace rtl::chunk_detail

/// One named, typed value of a chunk node, with the range, step, access and comment that editors show. Items are
/// made and destroyed only by their chunk: get one from `ZuChunkNode::Add` or a lookup, never keep it past the
/// deletion of its node.
///
///     ZuChunkItem* speed = node->Add("speed", 2.5f, false);
///     speed->SetFloatRange(0, 10);
///     speed->GetInt32();              // 2, after a wrong-type warning
///
/// A lookup that finds nothing gives the chunk's placeholder item ("BedItem", `IsPlaceholder()`); operations on it
/// change nothing. Asking for or setting a value, range or step of another type prints a warning on
/// `rtl::g_pWarning` and converts. One thread at a time, like the whole chunk.
class ZURTL_API ZuChunkItem {
public:
    ZuChunkItem(const ZuChunkItem&) = delete;
    ZuChunkItem& operator=(const ZuChunkItem&) = delete;

    [[nodiscard]] const com::zustring& GetName() const { return m_name; }
    [[nodiscard]] ZuChunkItemType GetType() const { return m_value.GetType(); }
    /// The value as it is stored, without any conversion or warning.
    [[nodiscard]] const ZuVariant& GetValue() const { return m_value; }
    [[nodiscard]] ZuChunkNode* GetParent() { return m_parent; }
    [[nodiscard]] const ZuChunkNode* GetParent() const { return m_parent; }
    /// The neighbours in the node's item list; the placeholder item ends the list at both ends.
    [[nodiscard]] ZuChunkItem* GetNext() { return m_next; }
    [[nodiscard]] const ZuChunkItem* GetNext() const { return m_next; }
    [[nodiscard]] ZuChunkItem* GetPrev() { return m_prev; }
    [[nodiscard]] const ZuChunkItem* GetPrev() const { return m_prev; }
    /// True for the chunk's placeholder item, whose links point to itself.
    [[nodiscard]] bool IsPlaceholder() const { return m_next == this; }
    [[nodiscard]] ZuChunk* GetChunk() const;

    /// The value converted to the asked type: integers narrow to their low bits, reals are truncated toward zero,
    /// text is read as atoi and strtod read it, numbers are written as "%d", "%lld" and "%g".
    [[nodiscard]] unsigned char GetByte() const;
    [[nodiscard]] std::int32_t GetInt32() const;
    [[nodiscard]] std::int64_t GetInt64() const;
    [[nodiscard]] float GetFloat() const;
    [[nodiscard]] com::zustring GetString() const;
    /// A copy of the value; on the placeholder item after a warning.
    [[nodiscard]] ZuVariant Get() const;

    /// Stores the value converted to the item's own type; the `ZuVariant` form replaces value and type as they are.
    /// With `notify`, the listeners may refuse the change before and the single user after it (the old value then
    /// comes back). 0, or `rtl::kFail` on the placeholder item or a refused change.
    rtl::Status Set(unsigned char value, bool notify);
    rtl::Status Set(std::int32_t value, bool notify);
    rtl::Status Set(std::int64_t value, bool notify);
    rtl::Status Set(float value, bool notify);
    rtl::Status Set(const com::zustring& value, bool notify);
    rtl::Status Set(const ZuVariant& value, bool notify);

    /// Editing hints, never enforced: a range (for strings, the limits of the length) and a step. Each returns
    /// this item from its setter.
    void GetByteRange(unsigned char& min, unsigned char& max) const;
    void GetInt32Range(std::int32_t& min, std::int32_t& max) const;
    void GetInt64Range(std::int64_t& min, std::int64_t& max) const;
    void GetFloatRange(float& min, float& max) const;
    void GetStringRange(std::int32_t& min, std::int32_t& max) const;
    ZuChunkItem* SetByteRange(unsigned char min, unsigned char max);
    ZuChunkItem* SetInt32Range(std::int32_t min, std::int32_t max);
    ZuChunkItem* SetInt64Range(std::int64_t min, std::int64_t max);
    ZuChunkItem* SetFloatRange(float min, float max);
    ZuChunkItem* SetStringRange(std::int32_t min, std::int32_t max);
    void GetByteStep(unsigned char& step) const;
    void GetInt32Step(std::int32_t& step) const;
    void GetInt64Step(std::int64_t& step) const;
    void GetFloatStep(float& step) const;
    ZuChunkItem* SetByteStep(unsigned char step);
    ZuChunkItem* SetInt32Step(std::int32_t step);
    ZuChunkItem* SetInt64Step(std::int64_t step);
    ZuChunkItem* SetFloatStep(float step);
    /// True when range and step are those every new item of this type gets.
    [[nodiscard]] bool HasDefaultRange() const { return !m_extras || !m_extras->hasRange || RangeIsDefault(); }
    [[nodiscard]] bool HasDefaultStep() const { return !m_extras || !m_extras->hasRange || StepIsDefault(); }

    /// The browse name when there is one, else the name.
    [[nodiscard]] com::zustring GetBrowsName() const;
    /// The node's full path, '/', the name: "/x" for an item of the top node.
    [[nodiscard]] com::zustring GetFullPath() const;
    /// An item of that name in the same node: the next ones first, then this one, then those before it.
    [[nodiscard]] ZuChunkItem* GetBrother(const com::zustring& name);
    [[nodiscard]] const ZuChunkItem* GetBrother(const com::zustring& name) const;

    /// Copies this item into `parent` under `name` (its own when empty), overwriting an item of that name and type;
    /// silent. The placeholder item when the name is taken by an item of another type.
    ZuChunkItem* CloneMe(ZuChunkNode* parent, const com::zustring& name) const;

    /// Registers or removes a listener for changes of this item (see `ZuChunk::AddUser`).
    rtl::Status AddUser(ZuChunkUser* user);
    rtl::Status RemoveUser(ZuChunkUser* user);

private:
    friend class ZuChunk;
    friend class ZuChunkNode;
    friend class rtl::chunk_detail::BinaryWriter;
    friend class rtl::chunk_detail::TextWriter;
    friend class rtl::chunk_detail::TreeBuilder;
    friend class rtl::chunk_detail::UnboundedCaches;

    ZuChunkItem();
    ~ZuChunkItem();
    /// From the pool that all chunks share.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;

    /// Type, access, time mark, links to the placeholder and the type's range and step; the value stays.
    void InitDefaults(ZuChunkItemType type);
    void ReInit(const com::zustring& name, ZuChunkItemType type, ZuChunkNode* parent);
    /// Links this item last into the node's list, or out of its node's list.
    void regMeNow(ZuChunkNode* parent);
    void unregMeNow();

    /// Prints the wrong-type warning when the item's type is not `asked`.
    void CheckType(ZuChunkItemType asked) const;
    template <typename T>
    rtl::Status SetValue(T value, bool notify);
    template <typename T>
    void StoreConverted(T value);
    ZuChunkItem* Placeholder() const;

public:
    // Browse attributes, free for editors to read and change.
    /// Free text naming the item's type for editors; empty by default.
    [[nodiscard]] const com::zustring& GetBrowsType() const { return m_extras ? m_extras->browsType : EMPTY_STRING; }
    void SetBrowsType(const com::zustring& browsType);
    /// The browse name and comment text; empty by default.
    [[nodiscard]] const ZuBrowsComment& GetComment() const;
    void SetComment(const ZuBrowsComment& comment);
    ZuChunkBrowsAccess m_access = ZuChunkBrowsAccess::kLikeParent;
    bool m_browsTime = false;

private:
    // The range is maximum first, then minimum, then the step, in the width of the type.
    template <typename T>
    struct Limits {
        T max, min, step;
    };
    union Range {
        Limits<unsigned char> byte;
        Limits<std::int32_t> int32;
        Limits<std::int64_t> int64;
        Limits<float> real;
        Limits<std::int32_t> length; ///< strings: no step
    };
    static const Range kDefaultRanges[];

    /// What most items never have: a browse type, a comment, a range or step of their own. Kept apart, so that
    /// the items of a big tree stay small.
    struct Extras {
        com::zustring browsType;
        ZuBrowsComment comment;
        bool hasRange = false;
        Range range{};
    };
    Extras& MakeExtras();
    void DropExtras();

    /// The range and step, or those of the type's defaults while the item has none of its own.
    [[nodiscard]] const Range& ReadRange() const;
    /// The item's own, made from the defaults when missing.
    Range& WriteRange();
    void DropRange() {
        if (m_extras) m_extras->hasRange = false;
    }
    [[nodiscard]] bool RangeIsDefault() const;
    [[nodiscard]] bool StepIsDefault() const;

    ZuVariant m_value;
    com::zustring m_name;
    ZuChunkNode* m_parent = nullptr;
    ZuChunkItem* m_prev = nullptr;
    ZuChunkItem* m_next = nullptr;
    Extras* m_extras = nullptr;
};
