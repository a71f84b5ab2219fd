#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

class ZuChunk;
class ZuFileManager;

namespace rtl {

/// Expands a text template from a parameter file. The parameter file is a chunk file whose top node names a text
/// file in its string item "template"; that text is returned with every "@path" replaced by the value of the item
/// at that path of the parameter chunk ("@size", "@look/tint"). A path runs up to a ',', a blank, a ')' or the end
/// of the text; the character that ends it is kept.
///
///     com::zustring text;
///     ZuChunk parameters;
///     if (rtl::PreprocessChunkTemplate("shaders/water.par", manager, parameters, &text)) compile(text);
///
/// Both files are opened through `manager`; the chunk keeps the loaded parameters. True when the template was read
/// and expanded, also when some parameters were missing (each prints an error line and stands as 0); false after
/// an error line on `rtl::g_pError` when a file cannot be read or names no template.
ZURTL_API bool PreprocessChunkTemplate(const com::zustring& name, ZuFileManager* manager, ZuChunk& chunk,
                                       com::zustring* result = nullptr, com::zustring* templateName = nullptr);

} // namespace rtl
