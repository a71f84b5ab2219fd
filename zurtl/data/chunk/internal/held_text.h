#pragma once

#include <zurtl/core/text/zustring.h>

#include <array>
#include <string>
#include <string_view>

namespace rtl::chunk_detail {

/// A set of byte values, one flag for each.
using ByteSet = std::array<bool, 256>;

/// The set of the bytes in `bytes`, and the zero byte, which no text of a chunk file can hold.
constexpr ByteSet MakeByteSet(std::string_view bytes) {
    ByteSet set{};
    set[0] = true;
    for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
    return set;
}

/// What a file can hold of a text: the text without the bytes that the file cannot hold. `Lost` tells whether any
/// had to go, so that the writer can say so. Copies only when something is left out.
class HeldText {
public:
    HeldText(std::string_view text, const ByteSet& cannotHold) : text_(text) {
        std::size_t i = 0;
        while (i < text.size() && !cannotHold[static_cast<unsigned char>(text[i])]) ++i;
        if (i == text.size()) return;
        kept_.assign(text.substr(0, i));
        for (; i < text.size(); ++i)
            if (!cannotHold[static_cast<unsigned char>(text[i])]) kept_ += text[i];
        text_ = kept_;
        lost_ = true;
    }
    // The text is not copied: it must outlive this.
    HeldText(com::zustring&&, const ByteSet&) = delete;
    HeldText(const HeldText&) = delete;
    HeldText& operator=(const HeldText&) = delete;

    [[nodiscard]] std::string_view Text() const { return text_; }
    [[nodiscard]] bool Lost() const { return lost_; }

private:
    std::string kept_;
    std::string_view text_;
    bool lost_ = false;
};

} // namespace rtl::chunk_detail
