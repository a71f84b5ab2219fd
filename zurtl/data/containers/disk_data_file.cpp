#include <zurtl/data/containers/disk_data_file.h>

#include <zurtl/data/containers/internal/data_format.h>
#include <zurtl/data/containers/internal/read_window.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>

#include <climits>
#include <cstring>

namespace rtl {

namespace {

ZuFile* OpenForReading(ZuFileManager* manager, const com::zustring& name) {
    return manager ? manager->FileOpen(name, ZuFileManager::kRead, nullptr) : nullptr;
}

} // namespace

void ZuDiskDataFile::FileRelease::operator()(ZuFile* file) const noexcept { ZuReferenced::ReleaseObject(file); }

void ZuDiskDataFile::ZuDiskDataItem::Show(const com::zustring& name, int type, int count) {
    SetName(name);
    TakeHeader(type, count);
    consumed_ = false;
}

com::zustring ZuDiskDataFile::ZuDataObject::name() const {
    switch (type_) {
        case kNode:
            return node_.GetName();
        case kItem:
            return item_.GetName();
        default:
            return {};
    }
}

ZuDiskDataFile::ZuDiskDataFile(ZuFile* file) : file_(file) { Start(); }

ZuDiskDataFile::ZuDiskDataFile(ZuFileManager* manager, const com::zustring& name)
    : ZuDiskDataFile(OpenForReading(manager, name)) {}

ZuDiskDataFile::~ZuDiskDataFile() = default;

void ZuDiskDataFile::Start() {
    if (!file_) return;
    window_ = std::make_unique<internal::ReadWindow>(*file_);
    char magic[internal::kDataMagicBytes];
    if (!window_->Read(magic, sizeof magic) || std::memcmp(magic, internal::kDataMagic, sizeof magic) != 0) return;
    ReadU32(); // reserved
    levels_.reserve(kMaxDepth);
    EnterNodeHeader();
    const Level& root = levels_.front();
    auto node = std::unique_ptr<ZuDiskDataNode>(new ZuDiskDataNode(this));
    node->SetName(root.name);
    node->SetTag(root.tag);
    node->SetFlags(root.flags);
    node->itemCount_ = static_cast<int>(root.itemCount);
    node->childCount_ = static_cast<int>(root.childCount);
    SetRoot(std::move(node));
    ShowNode(root);
}

void ZuDiskDataFile::Damaged() const { throw invalidFile(file_->GetFileName()); }

std::uint64_t ZuDiskDataFile::Remaining() const { return window_->Remaining(); }

std::uint32_t ZuDiskDataFile::ReadU32() {
    std::uint32_t value = 0;
    if (!window_->Read(&value, sizeof value)) throw endOfFile(file_->GetFileName());
    return value;
}

void ZuDiskDataFile::ReadTerminated(com::zustring* text) {
    if (!window_->ReadTerminated(Remaining(), text)) throw endOfFile(file_->GetFileName());
}

void ZuDiskDataFile::EnterNodeHeader() {
    if (levels_.size() >= static_cast<std::size_t>(kMaxDepth)) Damaged();
    Level level;
    const std::uint32_t marker = ReadU32();
    if (marker != internal::kTaggedNode && marker != internal::kPlainNode) Damaged();
    ReadTerminated(&level.name);
    if (marker == internal::kTaggedNode) {
        level.tag = ReadU32();
        level.flags = ReadU32();
    }
    level.itemCount = ReadU32();
    level.childCount = ReadU32();
    // Each object takes some bytes, so counts that the rest of the file cannot hold are damage.
    if ((std::uint64_t{level.itemCount} + level.childCount) * internal::kSmallestRecord > Remaining()) Damaged();
    levels_.push_back(std::move(level));
}

void ZuDiskDataFile::ReadItemHeader(Level& level, com::zustring& name, int& type, int& count) {
    ReadU32(); // marker
    ReadTerminated(&name);
    type = static_cast<int>(ReadU32());
    const std::uint32_t elements = ReadU32();
    if (elements > INT_MAX) Damaged();
    count = static_cast<int>(elements);
    level.pendingText = type == kText;
    level.pendingBytes = std::uint64_t{elements} * internal::StoredElementSize(type);
    if (level.pendingBytes > Remaining()) Damaged();
    level.pending = level.pendingText || level.pendingBytes != 0;
}

void ZuDiskDataFile::SkipPending(Level& level) {
    if (!level.pending) return;
    level.pending = false;
    if (level.pendingText)
        ReadTerminated(nullptr);
    else
        window_->Skip(level.pendingBytes);
}

int ZuDiskDataFile::ReadNextHeader(Level& level, com::zustring& name, int& type, int& count) {
    SkipPending(level);
    if (level.itemsRead < level.itemCount) {
        ++level.itemsRead;
        ReadItemHeader(level, name, type, count);
        return ZuDataObject::kItem;
    }
    if (level.nodesRead < level.childCount) {
        ++level.nodesRead;
        EnterNodeHeader();
        return ZuDataObject::kNode;
    }
    return ZuDataObject::kEnd;
}

void ZuDiskDataFile::FinishLevelsFrom(std::size_t depth) {
    com::zustring name;
    int type = 0, count = 0;
    while (levels_.size() > depth)
        if (ReadNextHeader(levels_.back(), name, type, count) == ZuDataObject::kEnd) levels_.pop_back();
}

void ZuDiskDataFile::NextInLevel() {
    FinishLevelsFrom(entered_);
    com::zustring name;
    int type = 0, count = 0;
    switch (ReadNextHeader(levels_[entered_ - 1], name, type, count)) {
        case ZuDataObject::kItem:
            current_.item_.Show(name, type, count);
            current_.type_ = ZuDataObject::kItem;
            break;
        case ZuDataObject::kNode:
            ShowNode(levels_.back());
            break;
        default:
            ShowEnd();
    }
}

void ZuDiskDataFile::ShowNode(const Level& level) {
    ZuDiskDataNode& node = current_.node_;
    node.SetName(level.name);
    node.SetTag(level.tag);
    node.SetFlags(level.flags);
    node.itemCount_ = static_cast<int>(level.itemCount);
    node.childCount_ = static_cast<int>(level.childCount);
    node.itemsRead_ = static_cast<int>(level.itemsRead);
    node.nodesRead_ = static_cast<int>(level.nodesRead);
    current_.type_ = ZuDataObject::kNode;
}

void ZuDiskDataFile::enter() {
    if (current_.type_ != ZuDataObject::kNode) {
        ShowEnd();
        return;
    }
    // The node shown is the level just below those entered.
    ++entered_;
    NextInLevel();
}

void ZuDiskDataFile::next() {
    if (current_.type_ == ZuDataObject::kNode) FinishLevelsFrom(entered_);
    if (entered_ == 0) {
        ShowEnd();
        return;
    }
    NextInLevel();
}

void ZuDiskDataFile::leave() {
    if (entered_ == 0) {
        ShowEnd();
        return;
    }
    --entered_;
    ShowNode(levels_[entered_]);
}

void ZuDiskDataFile::read() {
    if (current_.type_ != ZuDataObject::kItem) return;
    Level& level = levels_[entered_ - 1];
    if (!level.pending) return;
    level.pending = false;
    ZuDiskDataItem& item = current_.item_;
    if (level.pendingText) {
        com::zustring text;
        ReadTerminated(&text);
        const std::size_t bytes = text.length() + 1;
        std::memcpy(item.Fill(bytes), text.c_str(), bytes);
        return;
    }
    const auto bytes = static_cast<unsigned>(level.pendingBytes);
    unsigned char* elements = item.Fill(bytes);
    if (!window_->Read(elements, bytes)) throw endOfFile(file_->GetFileName());
    if (item.GetType() == kBool) internal::NormalizeBools(elements, bytes);
}

} // namespace rtl
