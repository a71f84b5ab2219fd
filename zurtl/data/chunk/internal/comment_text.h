#pragma once

#include <zurtl/data/chunk/chunk_browse.h>
#include <zurtl/data/chunk/internal/held_text.h>

#include <string>
#include <string_view>

namespace rtl::chunk_detail {

/// Files hold a browse comment as one text: "(" + browse name + ") " before the comment text when there is a
/// browse name. Empty when both parts are. A comment text that would read back as a browse name gets an empty one,
/// "() ", before it. The bytes of `cannotHold` are left out, and a ')' of the browse name, which would end it early;
/// `exact` tells whether `ApplyComment` reads the result back as `comment` (leading blanks of the comment text are
/// lost when there is a browse name, for example). The text is then the nearest that the file can say.
std::string CommentText(const ZuBrowsComment& comment, const ByteSet& cannotHold, bool& exact);

/// Splits a comment text of a file into `comment`. Leading blanks and tabs are skipped and nothing is left as it
/// was when only they remain; a text that begins with "(" and has a ")" gives the browse name between them and the
/// rest, without leading blanks and tabs, as the comment; otherwise the text is the comment and the browse name
/// stays. A "(" without ")" keeps the leading blanks in the comment.
void ApplyComment(std::string_view text, ZuBrowsComment& comment);

/// The same into a node or an item; nothing for a null one (a dropped part of a file).
template <typename Owner>
void ApplyCommentTo(std::string_view text, Owner* owner) {
    if (!owner) return;
    ZuBrowsComment comment = owner->GetComment();
    ApplyComment(text, comment);
    owner->SetComment(comment);
}

} // namespace rtl::chunk_detail
