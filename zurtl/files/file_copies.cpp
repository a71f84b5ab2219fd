#include <zurtl/files/file_copies.h>

#include <zurtl/core/referenced.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/safe_replacement.h>
#include <zurtl/platform/disk_entries.h>

#include <memory>
#include <new>

namespace {

// Copies move the file in pieces of this size.
constexpr unsigned kCopyPiece = 2000;
// Checksums read the file in pieces of this size.
constexpr unsigned kCheckSumPiece = 102400;

// Releases a file of a manager at the end of the scope, however it ends.
class HeldFile {
public:
    HeldFile() = default;
    ~HeldFile() { ZuReferenced::Release(file_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    void Hold(ZuFile* file) { file_ = file; }
    ZuFile* operator->() const { return file_; }

private:
    ZuFile* file_ = nullptr;
};

// Opening the target for writing would empty the very file that is to be read.
bool SameFileOnDisk(ZuFileManager& fromManager, const ZuFileName& from, ZuFileManager& toManager,
                    const ZuFileName& to) {
    const com::zustring source = fromManager.GetRealFileName(from, true).GetFullName();
    const com::zustring target = toManager.GetRealFileName(to, true).GetFullName();
    return !source.empty() && !target.empty() && platform::IsSameFile(source.c_str(), target.c_str());
}

rtl::Status CopyBetween(const ZuFileName& from, ZuFileManager& fromManager, const ZuFileName& to,
                        ZuFileManager& toManager) {
    try {
        HeldFile source;
        source.Hold(fromManager.FileOpen(from, ZuFileManager::kRead, nullptr));
        if (SameFileOnDisk(fromManager, from, toManager, to)) return rtl::kFail;
        // The copy is made beside the target and takes its place once whole, so a failed copy keeps the old one.
        rtl::ReplaceFileSafely(toManager, to, ZuFileManager::kWrite, nullptr, [&source](ZuFile& target) {
            char buffer[kCopyPiece];
            for (unsigned left = source->FileSize(); left > 0;) {
                const unsigned piece = left < kCopyPiece ? left : kCopyPiece;
                source->Read(buffer, piece, 1);
                target.Write(buffer, piece, 1);
                left -= piece;
            }
        });
        return rtl::kOk;
    } catch (const ZuFileException&) { return rtl::kFail; }
}

} // namespace

rtl::Status ZuFileManager::Copy(const ZuFileName& from, const ZuFileName& to) {
    return CopyBetween(from, *this, to, *this);
}

rtl::Status ZuFileManager::GetCheckSum(const ZuFileName& name, unsigned* sum) {
    *sum = 0;
    const std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kCheckSumPiece]);
    if (!buffer) return rtl::kOutOfMemory;
    try {
        HeldFile file;
        file.Hold(FileOpen(name, kRead, nullptr));
        for (unsigned left = file->FileSize(); left > 0;) {
            const unsigned piece = left < kCheckSumPiece ? left : kCheckSumPiece;
            file->Read(buffer.get(), 1, piece);
            unsigned running = *sum;
            for (unsigned i = 0; i < piece; ++i) running += buffer[i];
            *sum = running;
            left -= piece;
        }
        return rtl::kOk;
    } catch (const ZuFileException&) { return rtl::kFail; }
}

namespace rtl {

Status Copy(const ZuFileName& from, ZuFileManager* fromManager, const ZuFileName& to, ZuFileManager* toManager) {
    return CopyBetween(from, *fromManager, to, *toManager);
}

} // namespace rtl
