/*
 * Writes and reads a file of nested marks, each a size, a child count, a zero-ended name and then
 * its content. Writing keeps a stack of the marks still open: beginning a mark puts out zeros for
 * its header, and ending it seeks back to fill them in and counts it in the mark around it.
 * Reading walks the file once in the constructor and builds a tree of entries, which every later
 * lookup uses. The current entry and the file's position move together, so data calls need no
 * offset. One object does one or the other, decided by the file's mode.
 */
#include <zurtl/data/containers/mark_file.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/containers/internal/file_reading.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>

#include <cstring>

namespace {

// A mark begins with its u32 size and u32 child count; the name and its zero byte follow.
constexpr unsigned kHeaderBytes = 8;
// The smallest mark: a header and an empty name.
constexpr unsigned kSmallestMark = kHeaderBytes + 1;
// Readers recognise a mark file by the start of the root's name alone, whatever version follows it.
constexpr char kSignature[] = "ZUFRA";
// Leaves out the literal's zero byte, so 5 bytes are compared and a name such as "ZUFRA 1.0"
// matches.
constexpr unsigned kSignatureBytes = sizeof kSignature - 1;

} // namespace

const com::zustring ZuFileRndAccess::ChunkBegin = "ZUFRA 1.0";

ZuFileRndAccess::ChunkRndAccess::~ChunkRndAccess() = default;

ZuFileRndAccess::ZuFileRndAccess(ZuFile* file)
    : file_(file), writing_((file->GetMode() & ZuFileManager::kAccessBits & ZuFileManager::kWrite) != 0) {
    // `current_` stays null in this branch, and that null is what makes the mark-reading methods
    // answer false, 0 or `ChunkBegin` during writing.
    if (writing_) {
        BeginWriteMark(ChunkBegin);
        return;
    }
    Index();
    current_ = &index_.front();
    Enter(current_);
}

ZuFileRndAccess::~ZuFileRndAccess() {
    // Closes from the innermost mark outwards, the root last. An exception must not leave a
    // destructor, so a file error is printed here.
    try {
        while (writing_ && !open_.empty()) EndWriteMark();
    } catch (const ZuFileException& error) {
        rtl::g_pError->Printf("^1Error! Mark file %s was not completed: %s\n", file_->GetFileName().c_str(),
                              error.what());
    }
}

void ZuFileRndAccess::BadFormat() { throw ZuFileException("Bad File Format"); }

bool ZuFileRndAccess::WriteBytes(const void* data, unsigned size) { return file_->Write(data, 1, size) == size; }

bool ZuFileRndAccess::BeginWriteMark(const com::zustring& name) {
    if (!writing_) return false;
    const OpenMark mark{file_->Tell(), 0};
    const std::uint32_t placeholders[2] = {0, 0};
    if (!WriteBytes(placeholders, sizeof placeholders)) return false;
    // The name's zero byte is written here rather than left to the file, which adds none in text mode.
    const char* text = name.c_str();
    if (!WriteBytes(text, static_cast<unsigned>(std::strlen(text)) + 1)) return false;
    // Pushed only once header and name are both written, so a failed begin leaves no entry for
    // EndWriteMark to patch.
    open_.push_back(mark);
    return true;
}

// Sizes come from file positions. With the root at 0, its header and name take 8 + 10 bytes, so a
// first child "lights" starts at 18; with 4 data bytes it ends at 37, and its size becomes 37 - 18
// = 19.
void ZuFileRndAccess::EndWriteMark() {
    if (!writing_ || open_.empty()) return;
    const unsigned end = file_->Tell();
    const OpenMark mark = open_.back();
    // Popped before the seek and the write, which may throw, so the destructor's loop gets shorter
    // with each call even when one fails.
    open_.pop_back();
    rtl::internal::SeekTo(*file_, mark.offset);
    const std::uint32_t header[2] = {end - mark.offset, mark.childCount};
    if (!WriteBytes(header, sizeof header)) throw writeError(file_->GetFileName());
    if (!open_.empty()) ++open_.back().childCount;
    // Back to the end, so that the next mark or data follows this one instead of overwriting its
    // name.
    rtl::internal::SeekTo(*file_, end);
}

bool ZuFileRndAccess::WriteEmptyMark(const com::zustring& name) {
    if (!BeginWriteMark(name)) return false;
    EndWriteMark();
    return true;
}

bool ZuFileRndAccess::WriteData(const char* data, unsigned size) { return file_->Write(data, size, 1) == size; }

// Walks the marks depth first with a stack of its own instead of recursion, checking each mark
// against the bounds of its parent.
void ZuFileRndAccess::Index() {
    const std::uint64_t fileSize = file_->FileSize();
    char start[kHeaderBytes + kSignatureBytes];
    if (fileSize < sizeof start) BadFormat();
    rtl::internal::SeekTo(*file_, 0);
    file_->Read(start, 1, sizeof start);
    if (std::memcmp(start + kHeaderBytes, kSignature, kSignatureBytes) != 0) BadFormat();

    // Each mark with children waits here while they are indexed, one after the other.
    struct Pending {
        ChunkRndAccess* mark;
        // Where the next child must start: right after the parent's name at first, then at the end
        // of the child before.
        std::uint64_t next;
        std::uint64_t end;
        unsigned childrenLeft;
    };
    std::vector<Pending> pending;
    auto wait = [&pending](ChunkRndAccess* mark) {
        if (mark->childCount == 0) return;
        // The stack holds exactly the ancestors of `mark`, so size + 1 is its depth. A mark at
        // depth 256 may exist but may not have children, which would stand at 257.
        if (pending.size() + 1 >= kMaxDepth) BadFormat();
        const std::uint64_t contentStart = std::uint64_t{mark->offset} + kHeaderBytes + mark->name.length() + 1;
        pending.push_back({mark, contentStart, std::uint64_t{mark->offset} + mark->size, mark->childCount});
    };
    wait(IndexMark(0, fileSize, nullptr));
    while (!pending.empty()) {
        Pending& parent = pending.back();
        if (parent.childrenLeft == 0) {
            pending.pop_back();
            continue;
        }
        --parent.childrenLeft;
        ChunkRndAccess* child = IndexMark(parent.next, parent.end, parent.mark);
        // Must come before `wait`, whose push_back can move the vector's elements and leave
        // `parent` dangling.
        parent.next = std::uint64_t{child->offset} + child->size;
        wait(child);
    }
}

ZuFileRndAccess::ChunkRndAccess* ZuFileRndAccess::IndexMark(std::uint64_t offset, std::uint64_t end,
                                                            ChunkRndAccess* parent) {
    // Makes sure the header can be read, and keeps `end - offset` below from wrapping around.
    if (offset + kSmallestMark > end) BadFormat();
    rtl::internal::SeekTo(*file_, offset);
    std::uint32_t header[2];
    file_->Read(header, 1, sizeof header);
    const std::uint32_t size = header[0];
    const std::uint32_t childCount = header[1];
    if (size < kSmallestMark || size > end - offset) BadFormat();
    com::zustring name;
    if (!rtl::internal::ReadTerminated(*file_, size - kHeaderBytes, &name)) BadFormat();
    // Every child takes at least the smallest mark's bytes of the content.
    const std::uint64_t content = size - kHeaderBytes - name.length() - 1;
    // Stops a false count early. A mark of size 30 named "a" has 30 - 8 - 1 - 1 = 20 content
    // bytes, room for at most 20 / 9 = 2 children.
    if (childCount > content / kSmallestMark) BadFormat();

    // Growing a deque at its end leaves its elements in place, so the pointers held by the tree,
    // `pending` and `current_` stay valid.
    ChunkRndAccess& mark = index_.emplace_back();
    mark.name = name;
    mark.offset = static_cast<unsigned>(offset);
    mark.size = size;
    mark.childCount = childCount;
    mark.IncludeAsLastChild(parent);
    return &mark;
}

// Takes null for "no such child" and then changes nothing, which lets callers pass a lookup's
// result straight in.
bool ZuFileRndAccess::Enter(ChunkRndAccess* mark) {
    if (!mark) return false;
    current_ = mark;
    rtl::internal::SeekTo(*file_, std::uint64_t{mark->offset} + kHeaderBytes + mark->name.length() + 1);
    return true;
}

// Among children of the same name the first in file order is found; the others can be reached by
// index.
ZuFileRndAccess::ChunkRndAccess* ZuFileRndAccess::FindChild(const com::zustring& name) const {
    if (!current_) return nullptr;
    for (ChunkRndAccess* child = current_->GetFirstChild(); child; child = child->GetNext())
        if (child->name == name) return child;
    return nullptr;
}

bool ZuFileRndAccess::BeginReadMark(const com::zustring& name) { return Enter(FindChild(name)); }

bool ZuFileRndAccess::BeginReadMarkByInd(unsigned index) {
    if (!current_ || index >= current_->childCount) return false;
    ChunkRndAccess* child = current_->GetFirstChild();
    for (unsigned i = 0; i < index && child; ++i) child = child->GetNext();
    return Enter(child);
}

bool ZuFileRndAccess::BeginReadFirstChildMark() { return current_ && Enter(current_->GetFirstChild()); }

void ZuFileRndAccess::EndReadMark() {
    if (!current_) return;
    // The root has no parent and is entered again, so surplus calls do no more than move the file
    // back to the root's content.
    Enter(current_->GetParent() ? current_->GetParent() : current_);
}

bool ZuFileRndAccess::ReadEmptyMark(const com::zustring& name) const { return FindChild(name) != nullptr; }

bool ZuFileRndAccess::ReadData(char* buffer, unsigned size) { return file_->Read(buffer, size, 1) == size; }

const com::zustring& ZuFileRndAccess::GetNameOfReadMark() const { return current_ ? current_->name : ChunkBegin; }

unsigned ZuFileRndAccess::GetChildCountOfReadMark() const { return current_ ? current_->childCount : 0; }
