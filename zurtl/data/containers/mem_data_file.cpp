/*
 * Turns a tree of nodes and items into one block of bytes and back. Saving first measures the
 * tree, which also rejects one that is too deep or too large, then writes header and records into
 * a memory stream that goes to a file or to the caller. Loading reads the block through a
 * bounds-checked cursor into a separate tree. That tree replaces the current one only when all of
 * it could be read, so a failed load changes nothing. The file methods are thin layers over the
 * same image code as the block methods.
 */
#include <zurtl/data/containers/mem_data_file.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/containers/byte_stream.h>
#include <zurtl/data/containers/internal/data_format.h>
#include <zurtl/files/file.h>

#include <climits>
#include <cstring>
#include <stdexcept>

namespace rtl {

namespace {

using Access = internal::DataTreeAccess;
using Node = ZuDataFileAbstract::ZuDataNode;
using Item = ZuDataFileAbstract::ZuDataItem;

constexpr std::size_t kU32 = 4;
// The u32 fields of a node's header (marker, tag, flags, item count, child count) and of an item's (marker, type,
// count), besides their names.
constexpr std::size_t kNodeHeaderU32s = 5;
constexpr std::size_t kItemHeaderU32s = 3;

// The cast loses nothing in an image that gets written: each item or node takes more than one byte
// and the whole is limited to INT_MAX bytes, so the counts are smaller still.
std::uint32_t U32(std::size_t value) { return static_cast<std::uint32_t>(value); }

// The element bytes that the file gets for an item: none for words and for types without elements; a text item
// without storage still gets its zero byte.
std::size_t StoredBytes(const Item& item) {
    std::size_t held = 0;
    Access::HeldElements(item, held);
    if (item.GetType() == ZuDataFileAbstract::kText) return held ? held : 1;
    return internal::StoredElementSize(item.GetType()) ? held : 0;
}

// Measure and the writing methods describe the same layout and must change together, since
// BuildImage judges the size limit by what Measure returns.
class ImageWriter {
public:
    explicit ImageWriter(MemStream& out) : out_(out) {}

    // The image's bytes, or -1 for a tree deeper than readers accept.
    static long long Measure(const Node& node, int depth) {
        // Checked on the way down, so the recursion itself goes no more than one level past the
        // limit; -1 is then handed up through all callers.
        if (depth > ZuDataFileAbstract::kMaxDepth) return -1;
        // A node with an empty name and no content takes 5 * 4 + 0 + 1 = 21 bytes; an item
        // "points" with 12 stored bytes adds 3 * 4 + 6 + 1 + 12 = 31.
        long long bytes = kNodeHeaderU32s * kU32 + node.GetName().length() + 1;
        for (const Item* item : node.GetListItem())
            bytes += kItemHeaderU32s * kU32 + item->GetName().length() + 1 + StoredBytes(*item);
        for (const Node* child : node.GetListNode()) {
            const long long childBytes = Measure(*child, depth + 1);
            if (childBytes < 0) return -1;
            bytes += childBytes;
        }
        return bytes;
    }

    // Writes all items of a node before its first child, the order in which ReadNode expects them.
    // The recursion relies on Measure having accepted the depth.
    void WriteNode(const Node& node) {
        WriteU32(internal::kTaggedNode);
        out_.WriteText(node.GetName().c_str());
        WriteU32(node.GetTag());
        WriteU32(node.GetFlags());
        WriteU32(U32(node.GetListItem().size()));
        WriteU32(U32(node.GetListNode().size()));
        for (const Item* item : node.GetListItem()) WriteItem(*item);
        for (const Node* child : node.GetListNode()) WriteNode(*child);
    }

private:
    void WriteU32(std::uint32_t value) { out_.Write(&value, sizeof value); }

    void WriteItem(const Item& item) {
        WriteU32(0);
        out_.WriteText(item.GetName().c_str());
        WriteU32(static_cast<std::uint32_t>(item.GetType()));
        // The count is written for every type, also where no element bytes follow, so a word item
        // comes back with its count.
        WriteU32(static_cast<std::uint32_t>(Access::Count(item)));
        std::size_t held = 0;
        const unsigned char* elements = Access::HeldElements(item, held);
        if (item.GetType() == ZuDataFileAbstract::kText) {
            out_.WriteText(held ? reinterpret_cast<const char*>(elements) : "");
        } else if (internal::StoredElementSize(item.GetType())) {
            // `held` fits an int because BuildImage has already limited the whole image to INT_MAX
            // bytes.
            out_.Write(elements, static_cast<int>(held));
        } else if (item.GetType() == ZuDataFileAbstract::kWord && held) {
            g_pWarning->Printf("^3Warning! Data file: the %d elements of word item \"%s\" are not saved, only their "
                               "count\n",
                               Access::Count(item), item.GetName().c_str());
        }
    }

    MemStream& out_;
};

// Takes nothing in the block on faith: each read can fail, and a failure ends the whole load
// through the chain of false results.
class ImageReader {
public:
    ImageReader(ZuDataFileAbstract* owner, const unsigned char* data, std::size_t size)
        : owner_(owner), cursor_(data, size) {}

    // The tree, or null for damage.
    std::unique_ptr<Node> ReadTree() {
        char magic[internal::kDataMagicBytes];
        std::uint32_t reserved = 0;
        if (!cursor_.Read(magic, sizeof magic) || std::memcmp(magic, internal::kDataMagic, sizeof magic) != 0 ||
            !cursor_.ReadU32(reserved))
            return nullptr;
        // The root owns everything read below it, so returning null on damage frees the partly
        // built tree as well.
        auto root = Access::NewNode(owner_, nullptr, "");
        if (!ReadNode(*root, 1)) return nullptr;
        return root;
    }

private:
    bool ReadNode(Node& node, int depth) {
        std::uint32_t marker = 0;
        com::zustring name;
        // The tests run in the order of the fields, since each read moves the cursor; reordering
        // them would misread the record.
        if (depth > ZuDataFileAbstract::kMaxDepth || !cursor_.ReadU32(marker) ||
            (marker != internal::kTaggedNode && marker != internal::kPlainNode) || !cursor_.ReadText(name))
            return false;
        node.SetName(name);
        // A plain node's record has no tag and flags, and the item count follows its name
        // directly; the new node keeps the values it was made with.
        if (marker == internal::kTaggedNode) {
            std::uint32_t tag = 0, flags = 0;
            if (!cursor_.ReadU32(tag) || !cursor_.ReadU32(flags)) return false;
            node.SetTag(tag);
            node.SetFlags(flags);
        }
        std::uint32_t items = 0, children = 0;
        if (!cursor_.ReadU32(items) || !cursor_.ReadU32(children)) return false;
        // Compares both counts with the bytes left before any loop starts, so a damaged count
        // cannot cause a long run of allocations. The sum is made in 64 bits, as two u32 counts
        // can exceed 32.
        if ((std::uint64_t{items} + children) * internal::kSmallestRecord > cursor_.Remaining()) return false;
        for (std::uint32_t i = 0; i < items; ++i)
            if (!ReadItem(node)) return false;
        for (std::uint32_t i = 0; i < children; ++i) {
            // Attached to its parent before it is read, so a child that fails halfway is already
            // owned by the tree and goes with it.
            Node* child = Access::AppendChild(node, Access::NewNode(owner_, &node, ""));
            if (!ReadNode(*child, depth + 1)) return false;
        }
        return true;
    }

    bool ReadItem(Node& node) {
        std::uint32_t marker = 0, type = 0, count = 0;
        com::zustring name;
        // The count is held as an int from here on, so a larger one is refused as damage. The
        // item's marker is read only to step over it.
        if (!cursor_.ReadU32(marker) || !cursor_.ReadText(name) || !cursor_.ReadU32(type) || !cursor_.ReadU32(count) ||
            count > INT_MAX)
            return false;
        Item& item = *Access::AppendItem(node, name);
        const int itemType = static_cast<int>(type);
        Access::TakeHeader(item, itemType, static_cast<int>(count));
        if (itemType == ZuDataFileAbstract::kText) {
            // A text's length comes from its zero byte and not from `count`: the distance the
            // cursor moves is the storage needed, 4 bytes for "abc".
            const unsigned char* text = cursor_.Here();
            com::zustring ignored;
            if (!cursor_.ReadText(ignored)) return false;
            const std::size_t bytes = static_cast<std::size_t>(cursor_.Here() - text);
            std::memcpy(Access::TakeStorage(item, bytes), text, bytes);
            return true;
        }
        // Multiplied in 64 bits so that a large count cannot wrap to a small size and pass the
        // test below. Types without stored elements give 0 and keep only their count.
        const std::uint64_t bytes = std::uint64_t{count} * internal::StoredElementSize(itemType);
        if (bytes > cursor_.Remaining()) return false;
        if (bytes == 0) return true;
        unsigned char* storage = Access::TakeStorage(item, bytes);
        cursor_.Read(storage, bytes);
        // Bytes from an image can hold any value, while a C++ bool may only be 0 or 1.
        if (itemType == ZuDataFileAbstract::kBool) internal::NormalizeBools(storage, bytes);
        return true;
    }

    ZuDataFileAbstract* owner_;
    internal::ImageCursor cursor_;
};

// The image of the tree, or false when there is none or it would not load again.
bool BuildImage(const Node* root, MemStream& image) {
    if (!root) return false;
    const long long bytes = ImageWriter::Measure(*root, 1);
    // The stream counts in int, so tree and header together must fit one; the cast in Reserve
    // depends on this test.
    if (bytes < 0 || bytes > INT_MAX - static_cast<long long>(internal::kDataHeaderBytes)) return false;
    image.Reserve(static_cast<int>(bytes + internal::kDataHeaderBytes));
    image.Write(internal::kDataMagic, internal::kDataMagicBytes);
    const std::uint32_t reserved = 0;
    image.Write(&reserved, sizeof reserved);
    ImageWriter(image).WriteNode(*root);
    return true;
}

} // namespace

ZuMemDataFile::~ZuMemDataFile() = default;

bool ZuMemDataFile::SaveToBinary(ZuFile* file) {
    MemStream image;
    // The image is complete before the file is touched, so a tree that cannot be saved writes
    // nothing.
    if (!file || !BuildImage(GetRoot(), image)) return false;
    const auto size = static_cast<unsigned>(image.GetSize());
    return file->Write(image.GetData(), 1, size) == size;
}

bool ZuMemDataFile::LoadFromBinary(ZuFile* file) {
    if (!file) return false;
    const unsigned size = file->FileSize();
    const unsigned position = file->Tell();
    // A position at or past the end gives 0 instead of wrapping around.
    const unsigned remaining = size > position ? size - position : 0;
    if (remaining > INT_MAX) return false;
    // At least one byte is allocated; with nothing remaining, SetBuffer then refuses the size of
    // 0.
    std::unique_ptr<unsigned char[]> image(new unsigned char[remaining ? remaining : 1]);
    if (remaining && file->Read(image.get(), 1, remaining) != remaining) return false;
    return SetBuffer(image.get(), static_cast<int>(remaining));
}

bool ZuMemDataFile::GetBuffer(void** data, int* size) {
    MemStream image;
    if (!data || !BuildImage(GetRoot(), image)) return false;
    *data = image.Detach(size);
    return true;
}

bool ZuMemDataFile::SetBuffer(const void* data, int size) {
    if (!data || size <= 0) return false;
    auto root = ImageReader(this, static_cast<const unsigned char*>(data), static_cast<std::size_t>(size)).ReadTree();
    if (!root) return false;
    // Reached only with a whole tree in hand; every earlier return leaves the old root in place.
    SetRoot(std::move(root));
    return true;
}

bool ZuMemDataFile::SaveToText(ZuFile*) { return false; }

bool ZuMemDataFile::LoadFromText(ZuFile*) { return false; }

} // namespace rtl
