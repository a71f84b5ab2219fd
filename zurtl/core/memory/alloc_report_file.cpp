// Writing the allocation report through the current file manager: the join of the logger to the files.

#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/alloc_logger.h>
#include <zurtl/core/memory/internal/alloc_report.h>
#include <zurtl/files/streams/file_streams.h>

namespace rtl {

void print_mem_data_to_txt(const char* fileName) {
    if (!g_pFileManager || !fileName) return;
    io::basic_ofstream<char> out(g_pFileManager, fileName, io::StreamModes::kWrite, 0, io::kCreateAlways);
    if (!out.is_open()) return;
    internal::WriteAllocReport(out);
    out.close();
}

} // namespace rtl
