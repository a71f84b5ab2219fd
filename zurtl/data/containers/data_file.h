#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/color.h>
#include <zurtl/math/vector.h>

#include <cstddef>
#include <list>
#include <memory>

namespace rtl {

namespace internal {
class DataTreeAccess;
} // namespace internal

template <class T>
struct DataElement; // the element type of each kind that items hold; other kinds do not compile

/// The tree of a data file: named nodes whose leaves are named, typed arrays of bytes, booleans, words, integers,
/// floats, doubles, vectors, colours or one text. `ZuMemDataFile` keeps the whole tree in memory; `ZuDiskDataFile`
/// walks a file on disk through it.
///
///     rtl::ZuMemDataFile file;
///     const float heights[] = {1, 2, 3};
///     file.GetRoot()->Add("terrain")->Add("heights", heights, 3);
///     int count = 0;
///     float* got = file.GetRoot()->FindNode("terrain")->FindItem("heights")->GetFloat(&count);   // 3 floats
///
/// The data file owns its root, a node owns its items and children. Names compare exactly, case included. Neither
/// files, nodes nor items can be copied. One thread at a time uses a data file.
class ZURTL_API ZuDataFileAbstract {
public:
    class ZuDataItem;
    class ZuDataNode;

    /// The element type of an item, as the file stores it.
    enum ElementType : int {
        kByte = 1,
        kBool = 2,
        kWord = 3,
        kLong = 4,
        kFloat = 5,
        kDouble = 6,
        kVector2 = 7,
        kVector3 = 8,
        kVector4 = 9,
        kColor = 10,
        kText = 11,
        kNone = 13, ///< an item never given elements
    };

    /// Readers refuse trees nested deeper than this, counting the root as 1.
    static constexpr int kMaxDepth = 256;
    /// The tag of a new node.
    static constexpr unsigned kNewNodeTag = 13;

    /// A file whose root is a node named "Root".
    ZuDataFileAbstract();
    ZuDataFileAbstract(const ZuDataFileAbstract&) = delete;
    ZuDataFileAbstract& operator=(const ZuDataFileAbstract&) = delete;
    virtual ~ZuDataFileAbstract();

    /// The root, or null after `Clear`.
    [[nodiscard]] ZuDataNode* GetRoot() const noexcept { return root_.get(); }
    /// Deletes the tree, leaving the file without a root.
    void Clear() noexcept;

protected:
    /// Makes `root` the file's tree, deleting the old one.
    void SetRoot(std::unique_ptr<ZuDataNode> root) noexcept;

private:
    std::unique_ptr<ZuDataNode> root_;
};

/// A named, typed array. An item starts without elements (type `kNone`); `Set` gives it a type and its elements and
/// `Append` adds more of the same type. A text item holds one text of any length, and a count of the caller's.
class ZURTL_API ZuDataFileAbstract::ZuDataItem {
public:
    ZuDataItem(const ZuDataItem&) = delete;
    ZuDataItem& operator=(const ZuDataItem&) = delete;
    virtual ~ZuDataItem();

    /// Replaces type, elements and count. Of texts only the first is kept (up to a zero byte inside it), while the
    /// count stays as given. A null `elements` or a negative count stands for none. Raises `std::length_error` for
    /// more than 2 GB of elements.
    template <class T>
    ZuDataItem* Set(const T* elements, int count) {
        return SetElements(DataElement<T>::kType, elements, count);
    }
    /// Adds elements at the end. An item without elements is `Set`; an item of another type, and a text item, stay
    /// unchanged. A word item read from a file holds only its count (the format stores no words), so appending to it
    /// starts afresh.
    template <class T>
    ZuDataItem* Append(const T* elements, int count) {
        return AppendElements(DataElement<T>::kType, elements, count);
    }

    /// The elements, with their number in `count` (which may be null); null with `count` untouched when the item is
    /// of another type, and null with the count set when the item holds no elements (a word item read from a file,
    /// an item of a disk reader that was not read).
    bool* GetBool(int* count) const { return static_cast<bool*>(Elements(kBool, count)); }
    unsigned char* GetByte(int* count) const { return static_cast<unsigned char*>(Elements(kByte, count)); }
    unsigned short* GetWord(int* count) const { return static_cast<unsigned short*>(Elements(kWord, count)); }
    unsigned* GetLong(int* count) const { return static_cast<unsigned*>(Elements(kLong, count)); }
    float* GetFloat(int* count) const { return static_cast<float*>(Elements(kFloat, count)); }
    double* GetDouble(int* count) const { return static_cast<double*>(Elements(kDouble, count)); }
    mt::Vector2* GetVector2(int* count) const { return static_cast<mt::Vector2*>(Elements(kVector2, count)); }
    mt::Vector3* GetVector3(int* count) const { return static_cast<mt::Vector3*>(Elements(kVector3, count)); }
    mt::Vector4* GetVector4(int* count) const { return static_cast<mt::Vector4*>(Elements(kVector4, count)); }
    mt::Color4* GetColor(int* count) const { return static_cast<mt::Color4*>(Elements(kColor, count)); }
    /// The text; empty for an item of another type.
    [[nodiscard]] com::zustring GetString(int* count) const;

    /// `AddItem` and `Add` on the node that holds this item; null for an item of a disk reader, which stands in no
    /// tree.
    ZuDataItem* AddBrother(const com::zustring& name);
    template <class T>
    ZuDataItem* AddBrother(const com::zustring& name, const T* elements, int count);

    [[nodiscard]] const com::zustring& GetName() const noexcept { return name_; }
    void SetName(const com::zustring& name) { name_ = name; }
    [[nodiscard]] int GetType() const noexcept { return type_; }
    [[nodiscard]] ZuDataNode* GetOwner() const noexcept { return owner_; }

protected:
    ZuDataItem(ZuDataNode* owner, const com::zustring& name);

    ZuDataItem* SetElements(int type, const void* elements, int count);
    ZuDataItem* AppendElements(int type, const void* elements, int count);
    [[nodiscard]] void* Elements(int type, int* count) const;
    /// Forgets the elements and takes `type` and `count` without any, as a reader's header gives them.
    void TakeHeader(int type, int count) noexcept;
    /// Storage for exactly `bytes` bytes of elements, which the caller fills; the item then holds them.
    unsigned char* TakeStorage(std::size_t bytes);

private:
    friend class internal::DataTreeAccess;
    friend class ZuDataNode;

    /// True when the item has a count whose elements it does not hold.
    [[nodiscard]] bool LacksElements() const noexcept;
    void Grow(std::size_t bytes);

    bool set_ = false;
    ZuDataNode* owner_;
    com::zustring name_;
    int type_ = kNone;
    std::unique_ptr<unsigned char[]> elements_;
    int count_ = 0;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
};

/// A named node: items in the order they were added, then child nodes likewise. Tag and flags are the host's own.
class ZURTL_API ZuDataFileAbstract::ZuDataNode {
public:
    ZuDataNode(const ZuDataNode&) = delete;
    ZuDataNode& operator=(const ZuDataNode&) = delete;
    virtual ~ZuDataNode();

    /// The child of that name, made and appended when there is none.
    ZuDataNode* Add(const com::zustring& name);
    /// `Add` on the parent; null for the root.
    ZuDataNode* AddBrother(const com::zustring& name);
    /// The item of that name, made without elements and appended when there is none.
    ZuDataItem* AddItem(const com::zustring& name);
    /// `Append` on the item of that name, or a new item appended and `Set`.
    template <class T>
    ZuDataItem* Add(const com::zustring& name, const T* elements, int count) {
        return AddElements(name, DataElement<T>::kType, elements, count);
    }
    /// The first of that name, or null.
    [[nodiscard]] ZuDataItem* FindItem(const com::zustring& name) const;
    [[nodiscard]] ZuDataNode* FindNode(const com::zustring& name) const;

    [[nodiscard]] const com::zustring& GetName() const noexcept { return name_; }
    void SetName(const com::zustring& name) { name_ = name; }
    [[nodiscard]] unsigned GetTag() const noexcept { return tag_; }
    void SetTag(unsigned tag) noexcept { tag_ = tag; }
    [[nodiscard]] unsigned GetFlags() const noexcept { return flags_; }
    void SetFlags(unsigned flags) noexcept { flags_ = flags; }
    [[nodiscard]] ZuDataNode* GetParent() const noexcept { return parent_; }
    [[nodiscard]] ZuDataFileAbstract* GetOwner() const noexcept { return owner_; }
    [[nodiscard]] const std::list<ZuDataItem*>& GetListItem() const noexcept { return items_; }
    [[nodiscard]] const std::list<ZuDataNode*>& GetListNode() const noexcept { return children_; }

protected:
    ZuDataNode(ZuDataFileAbstract* owner, ZuDataNode* parent, const com::zustring& name);

private:
    friend class internal::DataTreeAccess;

    ZuDataItem* AddElements(const com::zustring& name, int type, const void* elements, int count);

    unsigned tag_ = kNewNodeTag;
    unsigned flags_ = 0;
    ZuDataFileAbstract* owner_;
    ZuDataNode* parent_;
    com::zustring name_;
    std::list<ZuDataItem*> items_;
    std::list<ZuDataNode*> children_;
};

template <class T>
ZuDataFileAbstract::ZuDataItem* ZuDataFileAbstract::ZuDataItem::AddBrother(const com::zustring& name, const T* elements,
                                                                           int count) {
    return owner_ ? owner_->Add(name, elements, count) : nullptr;
}

#define ZURTL_DATA_ELEMENT(T, type)                                                                                    \
    template <>                                                                                                        \
    struct DataElement<T> {                                                                                            \
        static constexpr int kType = ZuDataFileAbstract::type;                                                         \
    };
ZURTL_DATA_ELEMENT(unsigned char, kByte)
ZURTL_DATA_ELEMENT(bool, kBool)
ZURTL_DATA_ELEMENT(unsigned short, kWord)
ZURTL_DATA_ELEMENT(unsigned int, kLong)
ZURTL_DATA_ELEMENT(float, kFloat)
ZURTL_DATA_ELEMENT(double, kDouble)
ZURTL_DATA_ELEMENT(mt::Vector2, kVector2)
ZURTL_DATA_ELEMENT(mt::Vector3, kVector3)
ZURTL_DATA_ELEMENT(mt::Vector4, kVector4)
ZURTL_DATA_ELEMENT(mt::Color4, kColor)
ZURTL_DATA_ELEMENT(com::zustring, kText)
#undef ZURTL_DATA_ELEMENT

} // namespace rtl
