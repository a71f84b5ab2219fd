#pragma once

#include <zurtl/core/export.h>
#include <zurtl/data/containers/data_file.h>

#include <cstdint>
#include <memory>
#include <vector>

class ZuFile;
class ZuFileManager;

namespace rtl {

namespace internal {
class ReadWindow;
} // namespace internal

/// Walks a data file on disk front to back without loading it, like a cursor over its tree: `enter` goes down into
/// the current node, `next` moves to the next object of the same node (its items first, then its child nodes),
/// `leave` comes back up to the node, and `read` loads the elements of the current item. Whatever the walk passes
/// by is skipped in the file; only the path from the root to the current object stays in memory.
///
///     rtl::ZuDiskDataFile file(manager, "level.zud");
///     for (file.enter(); !file.end(); file.next()) {
///         auto& object = file.object();
///         if (object.item() && object.name() == "heights") {
///             file.read();
///             int count = 0;
///             const float* heights = object.item()->GetFloat(&count);
///         }
///     }
///     file.leave();   // the root again; `next` would move past it
///
/// The reader owns the file's reference it was given and releases it when it goes. A file that is no data file puts
/// the reader at the end at once. Damage raises a file error: `endOfFile` for a file that stops before the objects
/// its counts promise, `invalidFile` for an unknown node marker, a count that does not fit the file or nesting
/// deeper than `kMaxDepth`; errors of the file itself pass through. Not copyable. One thread at a time.
class ZURTL_API ZuDiskDataFile : public ZuDataFileAbstract {
public:
    /// A node as its header gives it, with how far the walk has gone through it.
    class ZURTL_API ZuDiskDataNode : public ZuDataNode {
    public:
        [[nodiscard]] int GetNodesRead() const noexcept { return nodesRead_; }
        [[nodiscard]] int GetItemsRead() const noexcept { return itemsRead_; }
        [[nodiscard]] int GetChildCount() const noexcept { return childCount_; }
        [[nodiscard]] int GetItemCount() const noexcept { return itemCount_; }

    private:
        friend class ZuDiskDataFile;
        explicit ZuDiskDataNode(ZuDataFileAbstract* owner) : ZuDataNode(owner, nullptr, com::zustring()) {}

        int nodesRead_ = 0;
        int itemsRead_ = 0;
        int childCount_ = 0;
        int itemCount_ = 0;
    };

    /// An item as its header gives it: type and count at once, the elements after `read`.
    class ZURTL_API ZuDiskDataItem : public ZuDataItem {
    public:
        /// True once the elements were read.
        [[nodiscard]] bool IsConsumed() const noexcept { return consumed_; }

    private:
        friend class ZuDiskDataFile;
        ZuDiskDataItem() : ZuDataItem(nullptr, com::zustring()) {}
        void Show(const com::zustring& name, int type, int count);
        unsigned char* Fill(std::size_t bytes) {
            consumed_ = true;
            return TakeStorage(bytes);
        }

        bool consumed_ = false;
    };

    /// Where the walk stands: on a node, on an item or at the end of a level.
    class ZURTL_API ZuDataObject {
    public:
        enum Type : int { kNode = 0, kItem = 1, kEnd = 2 };

        ZuDataObject(const ZuDataObject&) = delete;
        ZuDataObject& operator=(const ZuDataObject&) = delete;

        [[nodiscard]] int type() const noexcept { return type_; }
        /// The node, when the walk stands on one; else null.
        [[nodiscard]] ZuDiskDataNode* node() noexcept { return type_ == kNode ? &node_ : nullptr; }
        /// The item, when the walk stands on one; else null.
        [[nodiscard]] ZuDiskDataItem* item() noexcept { return type_ == kItem ? &item_ : nullptr; }
        /// The name of the node or item; empty at the end.
        [[nodiscard]] com::zustring name() const;

    private:
        friend class ZuDiskDataFile;
        explicit ZuDataObject(ZuDataFileAbstract* owner) : node_(owner) {}

        ZuDiskDataNode node_;
        ZuDiskDataItem item_;
        int type_ = kEnd;
    };

    /// Reads the header from the file's position; the reader takes over the caller's reference to the file, also
    /// when this raises. The root (`GetRoot`) is the file's, with its header; a null file, or one that is no data
    /// file, is at the end and keeps the root "Root".
    explicit ZuDiskDataFile(ZuFile* file);
    /// Opens the name for reading; the manager's errors pass through.
    ZuDiskDataFile(ZuFileManager* manager, const com::zustring& name);
    ~ZuDiskDataFile() override;

    /// Goes down into the current node: its first item, else its first child, else the end. On anything but a
    /// node, the end.
    void enter();
    /// The next object of the node last entered; a node that was not entered is passed over whole. The end when
    /// that node has no more, and after the root.
    void next();
    ZuDiskDataFile& operator++() {
        next();
        return *this;
    }
    /// Back to the node last entered, with what was walked of it; what was left unread inside is skipped by the
    /// following `next`. The end when no node is entered.
    void leave();
    /// Loads the current item's elements (a text item's text); nothing on a node, at the end, for a word item
    /// (the format stores no words) or for an item already read.
    void read();
    [[nodiscard]] ZuDataObject& object() noexcept { return current_; }
    /// True when the walk stands at the end of a level.
    [[nodiscard]] bool end() const noexcept { return current_.type_ == ZuDataObject::kEnd; }

private:
    struct FileRelease {
        void operator()(ZuFile* file) const noexcept;
    };

    /// A node that the file stands in, and how much of it was passed.
    struct Level {
        com::zustring name;
        unsigned tag = kNewNodeTag;
        unsigned flags = 0;
        std::uint32_t itemCount = 0;
        std::uint32_t childCount = 0;
        std::uint32_t itemsRead = 0;
        std::uint32_t nodesRead = 0;
        /// The elements of the last item header read here, until they are read or skipped.
        bool pending = false;
        bool pendingText = false;
        std::uint64_t pendingBytes = 0;
    };

    void Start();
    [[nodiscard]] std::uint64_t Remaining() const;
    std::uint32_t ReadU32();
    /// Reads up to a zero byte into `text`, or passes it with a null `text`.
    void ReadTerminated(com::zustring* text);
    /// Reads a node header into a new innermost level.
    void EnterNodeHeader();
    /// Reads the header of the level's next item, whose elements become pending.
    void ReadItemHeader(Level& level, com::zustring& name, int& type, int& count);
    void SkipPending(Level& level);
    /// Passes what is pending in the level and reads the header of its next object: an item's into the arguments,
    /// a node's into a new innermost level. Which of them came, or the end.
    int ReadNextHeader(Level& level, com::zustring& name, int& type, int& count);
    /// Passes the rest of every level from `depth` on, innermost first, and drops them.
    void FinishLevelsFrom(std::size_t depth);
    /// Moves to the next object of the innermost entered node.
    void NextInLevel();
    void ShowNode(const Level& level);
    void ShowEnd() noexcept { current_.type_ = ZuDataObject::kEnd; }
    [[noreturn]] void Damaged() const;

    std::unique_ptr<ZuFile, FileRelease> file_;
    /// Every byte of the walk is read through it; the file itself stands where the window ends.
    std::unique_ptr<internal::ReadWindow> window_;
    ZuDataObject current_{this};
    /// The nodes the file stands in, from the root down; the walk has entered the first `entered_` of them.
    std::vector<Level> levels_;
    std::size_t entered_ = 0;
};

} // namespace rtl
