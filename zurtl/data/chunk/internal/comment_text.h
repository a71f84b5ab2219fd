#pragma once

#include <zurtl/data/chunk/chunk_browse.h>

#include <string>
#include <string_view>

namespace rtl::chunk_detail {

/// Files hold a browse comment as one text: "(" + browse name + ") " before the comment text when there is a
/// browse name. Empty when both parts are.
std::string CommentText(const ZuBrowsComment& comment);

/// Splits a comment text of a file into `comment`. Leading blanks and tabs are skipped and nothing is left as it
/// was when only they remain; a text that begins with "(" and has a ")" gives the browse name between them and the
/// rest, without leading blanks and tabs, as the comment; otherwise the text is the comment and the browse name
/// stays. A "(" without ")" keeps the leading blanks in the comment.
void ApplyComment(std::string_view text, ZuBrowsComment& comment);

} // namespace rtl::chunk_detail
