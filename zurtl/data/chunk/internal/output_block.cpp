#include <zurtl/data/chunk/internal/output_block.h>

#include <zurtl/files/file_exceptions.h>

#include <algorithm>

namespace rtl::chunk_detail {

OutputBlock::OutputBlock(ZuFile& file) : file_(file), buffer_(std::make_unique<char[]>(kSize)) {}

void OutputBlock::Flush() {
    if (used_ == 0) return;
    const auto length = static_cast<unsigned>(used_);
    used_ = 0;
    // One block of count 1, so that a file in text mode turns its line feeds into line ends.
    if (file_.Write(buffer_.get(), length, 1) != length) throw writeError(file_.GetFileName());
}

void OutputBlock::PutLarge(const char* text, std::size_t length) {
    while (length != 0) {
        if (used_ == kSize) Flush();
        const std::size_t take = std::min(length, kSize - used_);
        std::memcpy(buffer_.get() + used_, text, take);
        used_ += take;
        text += take;
        length -= take;
    }
}

} // namespace rtl::chunk_detail
