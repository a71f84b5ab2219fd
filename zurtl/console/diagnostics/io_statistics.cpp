/*
 * Counts file operations in ordered maps keyed by extension and turns them into text tables. The
 * Collect functions find or create a row through RowOf and add to it; the Dump functions only read
 * the rows, in key order, and sum the totals as they go. All of them share the one object behind
 * Stats(), without a lock, and its counts grow until Clear. Tables are first built in a string
 * stream, which the variants with a file name then pass to Publish.
 */
#include <zurtl/console/diagnostics/io_statistics.h>

#include <zurtl/console/diagnostics/debug_graphs.h>
#include <zurtl/console/diagnostics/text_file.h>
#include <zurtl/core/text/global_outputs.h>

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <map>
#include <string>
#include <string_view>

namespace IOStatistics {
namespace {

// Used directly as an index into `g_rgGraphSlots`, so it must stay below `kGraphSlotCount` (40)
// and agree with the slot table.
constexpr rtl::GraphSlotID kOpenedFilesSlot = 33;
// Inclusive upper bounds of the size buckets, used as map keys in CollectIO.
constexpr std::uint32_t kSizeLimits[] = {20, 100, 1000, 10000, 10000000, 100000000};
constexpr int kExtensionWidth = 6;
// The two table rules match the width of a row. For objects that is 12 for the extension and its
// gap plus 66 for the number columns, 78 in all; for I/O it is 14 + 46 = 60, trailing blanks left
// out. Change them together with the column widths.
constexpr int kObjectRule = 78;
constexpr int kIORule = 60;
constexpr int kSizeRule = 41;
// Column widths of the tables' numbers.
constexpr int kCountWidth = 6;
constexpr int kBytesWidth = 14;
constexpr int kLimitWidth = 12;
constexpr int kBucketWidth = 8;

// Bytes are summed in 64 bits because the sizes of many files together can pass the range of the
// 32-bit counts.
struct ObjectRow {
    std::uint64_t bytes = 0;
    std::uint32_t opened = 0;
    std::int32_t open = 0; // printed signed: more closes than opens show as a negative count
    std::uint32_t failed = 0;
};

struct IORow {
    std::map<std::uint32_t, std::uint32_t> buckets; // size limit to count
    std::uint64_t bytes = 0;
    std::uint32_t count = 0;
};

// Keyed by extension; looked up by a view, so that counting an operation makes no string.
template <typename Row>
using Table = std::map<std::string, Row, std::less<>>;

struct Tables {
    Table<ObjectRow> objects;
    Table<IORow> reads;
    Table<IORow> writes;
};

// A function-local static is built at the first call, so operations can be counted even while
// other files' static objects are being constructed.
Tables& Stats() {
    static Tables tables;
    return tables;
}

// "maps/town.dds" gives "dds", "readme" gives "readme", and a name ending in a dot gives an empty
// key. The view points into `name` and must not outlive it.
std::string_view Extension(const com::zustring& name) {
    const std::string_view text(name.c_str(), name.length());
    const std::size_t dot = text.rfind('.');
    return dot == std::string_view::npos ? text : text.substr(dot + 1);
}

// Makes a zeroed row the first time an extension is seen. Map nodes do not move, so the reference
// stays good when other rows are added, until the table is cleared.
template <typename Row>
Row& RowOf(Table<Row>& table, const com::zustring& name) {
    const std::string_view extension = Extension(name);
    const auto found = table.find(extension);
    return found != table.end() ? found->second : table.emplace(std::string(extension), Row()).first->second;
}

std::ostream& Pad(std::ostream& out, const std::string& extension) {
    out << extension;
    // The test keeps the unsigned subtraction from wrapping around; a longer extension is printed
    // whole and pushes its row to the right.
    if (extension.size() < kExtensionWidth) out << std::string(kExtensionWidth - extension.size(), ' ');
    return out;
}

std::string Rule(int width) { return std::string(static_cast<std::size_t>(width), '-') + "\n"; }

void WriteObjectColumns(std::ostream& out, const ObjectRow& row) {
    // A row made by a close or a failure alone has opened nothing, and the maximum with 1 avoids
    // dividing by zero. The division drops the fraction: 4096 bytes over 3 files show 1365.
    const std::uint64_t average = row.bytes / std::max<std::uint32_t>(row.opened, 1);
    // setw holds for the next output only, so it is repeated before each number.
    out << std::setw(kCountWidth) << row.opened << "    " << std::setw(kCountWidth) << row.open << "    "
        << std::setw(kCountWidth) << row.failed << "     " << std::setw(kBytesWidth) << average << "       "
        << std::setw(kBytesWidth) << row.bytes << "\n";
}

void WriteObjects(std::ostream& out, const Table<ObjectRow>& objects) {
    if (objects.empty()) {
        out << "\n(no object access stats)\n";
        return;
    }
    out << "\nOpened file stats (per type):\n"
        << "Extension   Opened   Cur.open   Failed               Aver           Total size\n"
        << Rule(kObjectRule);
    // Summing into a row lets the total use the same formatter, and its average is weighted by
    // files: 100 bytes in 1 file and 900 in 3 give 1000 / 4 = 250, not the mean of 100 and 300.
    ObjectRow sum;
    for (const auto& [extension, row] : objects) {
        Pad(out, extension) << "      ";
        WriteObjectColumns(out, row);
        sum.bytes += row.bytes;
        sum.opened += row.opened;
        sum.open += row.open;
        sum.failed += row.failed;
    }
    out << Rule(kObjectRule) << "Total:      ";
    WriteObjectColumns(out, sum);
}

void WriteIOColumns(std::ostream& out, const IORow& row) {
    const std::uint64_t average = row.bytes / std::max<std::uint32_t>(row.count, 1);
    out << std::setw(kCountWidth) << row.count << "       " << std::setw(kBytesWidth) << average << "     "
        << std::setw(kBytesWidth) << row.bytes << "     \n";
}

void WriteIO(std::ostream& out, const char* title, const Table<IORow>& table) {
    if (table.empty()) {
        out << "\n(no " << title << " I/O stats)\n";
        return;
    }
    out << "\n\n"
        << title << " stats (per type):\n"
        << "Extension   N. Reads           Aver bytes        Total bytes\n"
        << Rule(kIORule);
    IORow sum;
    for (const auto& [extension, row] : table) {
        Pad(out, extension) << "        ";
        WriteIOColumns(out, row);
        sum.bytes += row.bytes;
        sum.count += row.count;
    }
    out << Rule(kIORule) << "Total:        ";
    WriteIOColumns(out, sum);
}

// Prints the text line by line on the log, then writes it whole to the file, when one is named.
void Publish(const std::string& text, const com::zustring& fileName) {
    // Prints up to the last newline, which is why each table line must end with one. The "%s"
    // keeps a percent sign in an extension from being taken as a format.
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        rtl::g_pLog->Printf("%s", text.substr(from, end - from + 1).c_str());
    if (!fileName.empty()) rtl::WriteTextFile(fileName.c_str(), text);
}

} // namespace

void CollectObjectOpened(const com::zustring& name, unsigned int size) {
    ObjectRow& row = RowOf(Stats().objects, name);
    row.bytes += size;
    ++row.opened;
    ++row.open;
    rtl::g_rgGraphSlots[kOpenedFilesSlot] += 1.0f;
}

// For an extension without a row this makes one and leaves its open count at -1.
void CollectObjectClose(const com::zustring& name) { --RowOf(Stats().objects, name).open; }

void CollectObjectFailedAccess(const com::zustring& name) { ++RowOf(Stats().objects, name).failed; }

void CollectIO(const com::zustring& name, IOType type, unsigned int size) {
    auto& table = type == kRead ? Stats().reads : Stats().writes;
    IORow& row = RowOf(table, name);
    // A new row gets all its limits at zero, so the size listing also shows the buckets that stay
    // empty.
    if (row.buckets.empty())
        for (const std::uint32_t limit : kSizeLimits) row.buckets[limit] = 0;
    ++row.count;
    row.bytes += size;
    // Finds the first limit not below the size: 20 bytes count under 20, 21 under 100. A size
    // above 100000000 finds none and appears only in the count and the byte total.
    const auto bucket = row.buckets.lower_bound(size);
    if (bucket != row.buckets.end()) ++bucket->second;
}

// Open counts are forgotten too, so a file opened before this call and closed after it counts as
// -1.
void Clear() {
    Stats().objects.clear();
    Stats().reads.clear();
    Stats().writes.clear();
}

void DumpStats(int, std::stringstream& out) {
    WriteObjects(out, Stats().objects);
    WriteIO(out, "Read", Stats().reads);
    WriteIO(out, "Write", Stats().writes);
}

void DumpStats(int unused, const com::zustring& fileName) {
    std::stringstream out;
    DumpStats(unused, out);
    Publish(out.str(), fileName);
}

void DumpStatsOp(std::stringstream& out) { DumpStats(0, out); }

bool DumpPerSizeStats(const com::zustring& extension, std::stringstream& out) {
    // The extension must match the key exactly, as "dds" and not ".dds". Only reads are looked up.
    const auto found = Stats().reads.find(std::string_view(extension.c_str(), extension.length()));
    if (found == Stats().reads.end()) return false;
    out << "I/O block size stats for '" << extension.c_str() << "' files:\n" << Rule(kSizeRule);
    for (const auto& [limit, count] : found->second.buckets)
        out << ">    " << std::setw(kLimitWidth) << limit << "  " << std::setw(kBucketWidth) << count << "\n";
    out << Rule(kSizeRule);
    return true;
}

void DumpPerSizeStats(const com::zustring& extension, const com::zustring& fileName) {
    std::stringstream out;
    // The stream argument selects the overload above, so this is not a recursion.
    if (DumpPerSizeStats(extension, out)) Publish(out.str(), fileName);
}

} // namespace IOStatistics
