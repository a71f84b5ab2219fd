#pragma once

#include <zurtl/files/file.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace rtl::chunk_detail {

/// Collects what a chunk writer writes and hands it to the file in large blocks. A block that the file does not
/// take whole raises `writeError`, as does the file's own failure.
class OutputBlock {
public:
    explicit OutputBlock(ZuFile& file);
    OutputBlock(const OutputBlock&) = delete;
    OutputBlock& operator=(const OutputBlock&) = delete;

    void Put(char c) {
        if (used_ == kSize) Flush();
        buffer_[used_++] = c;
    }
    void Put(const char* text, std::size_t length) {
        if (length > kSize - used_) {
            PutLarge(text, length);
            return;
        }
        std::memcpy(buffer_.get() + used_, text, length);
        used_ += length;
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }
    /// Room for at least `length` bytes at `Reserve`'s result; `Commit` tells how many were written.
    char* Reserve(std::size_t length) {
        if (length > kSize - used_) Flush();
        return buffer_.get() + used_;
    }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    /// Hands what is collected to the file.
    void Flush();

    static constexpr std::size_t kSize = 64 * 1024;

private:
    void PutLarge(const char* text, std::size_t length);

    ZuFile& file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

} // namespace rtl::chunk_detail
