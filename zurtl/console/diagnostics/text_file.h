#pragma once

#include <string_view>

/// The diagnostic text files (the time log's summary, the IO statistics) are written whole with the run-time's
/// standard file streams, each time they are asked for. Not part of the library's interface.
namespace rtl {

/// Replaces the file with the text. A file that cannot be made is skipped: the next request tries again. A file
/// that was made but did not take the whole text (a full disk) is reported on the error output.
void WriteTextFile(const char* name, std::string_view text);

/// The error line of a diagnostic file that did not take what was written to it.
void ReportTextFileFailure(const char* name);

} // namespace rtl
