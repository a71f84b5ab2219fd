/*
 * Joins a browse name and a comment into the one text that a file holds, and splits such a text
 * again. `CommentText` runs its own result through `ApplyComment` to learn whether anything was
 * lost, so a change to the splitting rules must be matched in the joining.
 */
#include <zurtl/data/chunk/internal/comment_text.h>

namespace rtl::chunk_detail {
namespace {

std::string_view SkipBlanksAndTabs(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    return text.substr(start);
}

com::zustring ToZuString(std::string_view text) { return com::zustring(text.data(), text.data() + text.size()); }

} // namespace

std::string CommentText(const ZuBrowsComment& comment, const ByteSet& cannotHold, bool& exact) {
    ByteSet browsNameCannotHold = cannotHold;
    browsNameCannotHold[')'] = true;
    const HeldText browsName(comment.browsName, browsNameCannotHold);
    const HeldText body(comment.comment, cannotHold);
    const std::string_view trimmed = SkipBlanksAndTabs(body.Text());
    // Tested on the text after the removals, as the file will hold it. "(a) b" needs the empty
    // name and becomes "() (a) b"; "(a" has no ')' and reads back whole.
    const bool readsAsBrowsName =
        !trimmed.empty() && trimmed.front() == '(' && trimmed.find(')') != std::string_view::npos;
    std::string text;
    if (!browsName.Text().empty() || readsAsBrowsName) {
        text += '(';
        text += browsName.Text();
        text += ") ";
    }
    text += body.Text();
    // Starts empty, so a comment of blanks alone, which `ApplyComment` skips, is reported as not
    // exact.
    ZuBrowsComment readBack;
    ApplyComment(text, readBack);
    exact = readBack.browsName == comment.browsName && readBack.comment == comment.comment;
    return text;
}

void ApplyComment(std::string_view text, ZuBrowsComment& comment) {
    const std::string_view trimmed = SkipBlanksAndTabs(text);
    if (trimmed.empty()) return;
    if (trimmed.front() == '(') {
        const std::size_t close = trimmed.find(')');
        if (close == std::string_view::npos) {
            comment.comment = ToZuString(text);
            return;
        }
        // "(Size) in metres" has `close` at 5 and gives "Size" and "in metres".
        comment.browsName = ToZuString(trimmed.substr(1, close - 1));
        comment.comment = ToZuString(SkipBlanksAndTabs(trimmed.substr(close + 1)));
        return;
    }
    comment.comment = ToZuString(trimmed);
}

} // namespace rtl::chunk_detail
