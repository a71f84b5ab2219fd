/*
 * Hands out real disk files that run out of space on demand. Each file copies the manager's budget
 * when it opens and spends it alone, while the open and write counters are shared through a
 * reference, so the manager must outlive its files.
 */
#include <tests/support/failing_file_manager.h>

#include <zurtl/core/referenced.h>
#include <zurtl/files/disk_base_file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/plane_file.h>

#include <algorithm>

namespace zurtl_test {

class CountedPlaneFile : public ZuPlaneFile {
public:
    CountedPlaneFile(FailingFileManager& manager, const ZuFileName& name, unsigned mode)
        : ZuPlaneFile(name, mode), manager_(manager), left_(manager.budget_) {
        // Counted after the base constructor, so an open that throws there changes neither
        // counter.
        ++manager_.opened_;
        ++manager_.open_;
    }
    ~CountedPlaneFile() override { --manager_.open_; }

    using ZuFile::Write;
    unsigned Write(const void* buffer, unsigned size, unsigned count) override {
        // Widened before multiplying: 65536 items of 65536 bytes would wrap to 0 in 32 bits and
        // pass the check.
        const unsigned long long bytes = 1ull * size * count;
        // All or nothing: an oversized write throws with nothing written and the budget untouched.
        if (bytes > left_) throw diskFull(GetFileName());
        if (left_ != FailingFileManager::kUnlimited) left_ -= static_cast<unsigned>(bytes);
        return ZuPlaneFile::Write(buffer, size, count);
    }

private:
    FailingFileManager& manager_;
    unsigned left_;
};

class CountedBaseFile : public PlaneFile2 {
public:
    CountedBaseFile(FailingFileManager& manager, const io::FileOpenStruct* request)
        : PlaneFile2(request), manager_(manager), left_(manager.budget_) {
        ++manager_.opened_;
        ++manager_.open_;
    }
    ~CountedBaseFile() override { --manager_.open_; }

    unsigned Write(const void* buffer, unsigned size) override {
        ++manager_.baseFileWrites_;
        // Here a write may be partial: with 10 bytes left, a request for 16 passes on 10, and the
        // next returns 0.
        const unsigned taken = std::min(size, left_);
        if (left_ != FailingFileManager::kUnlimited) left_ -= taken;
        return taken ? PlaneFile2::Write(buffer, taken) : 0;
    }

private:
    FailingFileManager& manager_;
    unsigned left_;
};

// Affects later opens; files already open keep what remains of their own budget.
void FailingFileManager::Heal() {
    budget_ = kUnlimited;
    raiseOnOpen_ = nullptr;
}

io::BaseFile* FailingFileManager::CreateBaseFile(const io::FileOpenStruct* request) {
    if (raiseOnOpen_) raiseOnOpen_();
    if (request->mode & io::StreamModes::kWrite) PreparePath(ZuFileName(request->name));
    return new CountedBaseFile(*this, request);
}

ZuFile* FailingFileManager::FileOpen(const ZuFileName& name, unsigned mode, const char* /*tag*/) {
    // Runs first, so a hook that throws leaves no path prepared and no file counted.
    if (raiseOnOpen_) raiseOnOpen_();
    if ((mode & kAccessBits) != kRead) PreparePath(name);
    return ZuReferenced::New<CountedPlaneFile>(*this, name, mode);
}

} // namespace zurtl_test
