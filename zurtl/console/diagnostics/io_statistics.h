#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <sstream>

/// File statistics by extension (the text after a name's last '.', or the whole name; case matters): file objects
/// opened, still open and refused, and read and write operations with their sizes, printed as fixed-width tables.
/// A host's file layer reports here as its files open, close, fail, read and write; the library's own files do not,
/// so that nothing is counted twice. Opening a file also counts in the debug-graph slot "OpenedFiles". Process-wide
/// tables, used by one thread at a time.
///
///     IOStatistics::CollectObjectOpened("maps/town.dds", 4096);
///     IOStatistics::CollectIO("maps/town.dds", IOStatistics::kRead, 4096);
///     IOStatistics::DumpStats(0, "io.txt");   // printed on the log, and written to io.txt
namespace IOStatistics {

/// Which table an operation counts in: `kRead`, or any other value for writing.
enum IOType : int {
    kRead = 0,
    kWrite = 1,
};

/// A file object opened with `size` bytes.
ZURTL_API void CollectObjectOpened(const com::zustring& name, unsigned int size);
ZURTL_API void CollectObjectClose(const com::zustring& name);
/// A file that could not be opened.
ZURTL_API void CollectObjectFailedAccess(const com::zustring& name);
/// One read or write of `size` bytes.
ZURTL_API void CollectIO(const com::zustring& name, IOType type, unsigned int size);
/// Empties every table.
ZURTL_API void Clear();

/// The three tables as text; the number is not used.
ZURTL_API void DumpStats(int, std::stringstream& out);
/// The same text, printed line by line on `rtl::g_pLog` and, with a file name, written to that file (skipped when
/// the file cannot be made; reported on the error output when it is cut short).
ZURTL_API void DumpStats(int, const com::zustring& fileName);
ZURTL_API void DumpStatsOp(std::stringstream& out);
/// The count of reads per size of one extension; false, and nothing written, when it has no reads.
ZURTL_API bool DumpPerSizeStats(const com::zustring& extension, std::stringstream& out);
/// The same text, printed and written as `DumpStats` does; nothing when the extension has no reads.
ZURTL_API void DumpPerSizeStats(const com::zustring& extension, const com::zustring& fileName);

} // namespace IOStatistics
