/*
 * Replaces a file's contents in one write and words the failure line.
 */
#include <zurtl/console/diagnostics/text_file.h>

#include <zurtl/core/text/global_outputs.h>

#include <fstream>

namespace rtl {

void WriteTextFile(const char* name, std::string_view text) {
    std::ofstream file(name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file) return;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the stream's buffer, so a full disk may show only here; testing earlier
    // would miss it.
    file.close();
    if (file.fail()) ReportTextFileFailure(name);
}

void ReportTextFileFailure(const char* name) { g_pError->Printf("Failed to write file \"%s\"\n", name); }

} // namespace rtl
