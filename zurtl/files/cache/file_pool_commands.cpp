/*
 * Turns console lines into calls on the one CachedFilePool. The Run functions that take arguments
 * split the line with ZuTokenizer and check the words before they act; the thin handlers near the
 * end only pass the line on, and RegisterFilePoolCommands ties them to their names. Preloading and
 * purging catch ZuException here, so a file that fails becomes an error line and does not reach
 * the console's caller.
 */
#include <zurtl/files/cache/file_pool_commands.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/files/cache/cached_file_pool.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_name.h>
#include <zurtl/files/streams/file_streams.h>

#include <sstream>
#include <string>

namespace rtl {
namespace {

constexpr int kDefaultTag = 1;
constexpr unsigned kMegabyteShift = 20;
// How the list file is opened: reading, shared with readers, as an existing file.
constexpr unsigned kListMode = io::StreamModes::kRead;
constexpr unsigned kListFlags = io::kShareRead;

int ReadInt(const char* text) {
    // The start value stands for whatever ReadNumber does not set, and 0 is no valid tag:
    // preloading refuses it.
    std::int32_t value = 0;
    ReadNumber(text, value);
    return value;
}

// Control characters (a CR of a CR LF line end, say) are dropped from the end of a list line.
constexpr unsigned char kFirstPrintable = 0x20;

// The cast matters where char is signed: bytes from 0x80 up would otherwise count as negative and
// be cut from a name. Spaces (0x20) stay, so only what follows the last of them can go.
std::string WithoutTrailingControls(std::string line) {
    while (!line.empty() && static_cast<unsigned char>(line.back()) < kFirstPrintable) line.pop_back();
    return line;
}

void PreloadList(const char* listName, int tag) {
    io::basic_ifstream<char> in(g_pFileManager, listName, kListMode, kListFlags, io::kDispositionFromMode);
    if (!in.is_open()) throw fileNotFound(listName);
    // Files enter the pool one by one, and the first that fails ends the list: its exception goes
    // to the caller, while those before it stay preloaded.
    for (std::string line; std::getline(in, line);) {
        const std::string name = WithoutTrailingControls(line);
        // Blank lines are skipped. A ".lst" name inside a list is loaded as an ordinary file, not
        // followed, so lists cannot loop.
        if (!name.empty()) CachedFilePool::Instance().Add(ZuFileName(name.c_str()).GetFullName(), tag);
    }
}

// Decides between a tag and a file name when purging: 7 is a tag, -7 and 7.dat are names.
bool IsNumber(const char* text) {
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

} // namespace

void RunPreloadFileCommand(const char* line) {
    const ZuTokenizer words(line);
    // The command's own name counts as a word, so 2 means a file alone and 3 a file with a tag.
    if (words.Argc() != 2 && words.Argc() != 3) {
        *g_pLog << "rtl_preloadFile <filename> [tag] - preloads and caches a file in memory\n"
                << "rtl_preloadFile a.lst [tag]      - preloads and caches all files listed in 'a.lst'\n"
                << "tag - files can be grouped by the tag; default value 1\n";
        return;
    }
    const char* name = words[1];
    const int tag = words.Argc() == 3 ? ReadInt(words[2]) : kDefaultTag;
    // Only positive tags are accepted, since the purge command takes 0 for every file and reads a
    // minus sign as part of a name.
    if (tag <= 0) {
        g_pError->Printf("File '%s' can't be preloaded - bad tag specified (%i)\n", name, tag);
        return;
    }
    if (*name == '\0') {
        g_pError->Printf("File '%s' can't be preloaded - empty filename specified\n", name);
        return;
    }
    // Checked before anything is opened, since PreloadList hands the manager straight to its
    // stream.
    if (!g_pFileManager) {
        g_pError->Printf("File '%s' can't be preloaded - no file manager is set\n", name);
        return;
    }
    try {
        const ZuFileName fileName(name);
        if (fileName.GetExt() == "lst")
            PreloadList(name, tag);
        else
            CachedFilePool::Instance().Add(fileName.GetFullName(), tag);
    } catch (const ZuException& error) {
        g_pError->Printf("File '%s' can't be preloaded due to following: %s\n", name, error.what());
    }
}

void RunPurgeFileCommand(const char* line) {
    const ZuTokenizer words(line);
    if (words.Argc() != 2) {
        *g_pLog << "rtl_purgeFile 0 - clears the caches of preloaded files\n"
                << "rtl_purgeFile <tag> - removes all files with the specified tag from the pool of precached files\n"
                << "rtl_purgeFile <filename> - removes specified file from the pool of precached files\n";
        return;
    }
    const char* argument = words[1];
    try {
        CachedFilePool& pool = CachedFilePool::Instance();
        if (IsNumber(argument)) {
            const int tag = ReadInt(argument);
            if (tag > 0)
                pool.PurgeTag(tag);
            else
                pool.Clear();
        } else {
            pool.Purge(argument);
        }
    } catch (const ZuException& error) {
        g_pError->Printf("Purging of '%s' failed due to following: %s\n", argument, error.what());
    }
}

void RunListPreloadedCommand(const char* /*line*/) {
    // Print writes to a std::ostream, so the listing is gathered as text and then passed to the
    // log in one piece.
    std::ostringstream listing;
    CachedFilePool::Instance().Print(listing);
    *g_pLog << listing.str().c_str();
}

void RunSetFilePoolLimitCommand(const char* line) {
    const ZuTokenizer words(line);
    CachedFilePool& pool = CachedFilePool::Instance();
    if (words.Argc() != 2) {
        *g_pLog << "rtl_setFilePoolLimit <size> - sets limit of the pool of cached files in Mb\n"
                << "Current pool limit = " << (pool.GetLimit() >> kMegabyteShift) << " Mb\n";
        return;
    }
    const int megabytes = ReadInt(words[1]);
    *g_pLog << "New file pool limit " << megabytes << " Mb\n";
    // The pool keeps its limit in bytes: 64 becomes 64 << 20 = 67108864, and 0 lifts the limit.
    // Setting it drops nothing and reports nothing; the next Add compares the total with it.
    pool.SetLimit(static_cast<unsigned>(megabytes) << kMegabyteShift);
}

namespace {

void ProcessorCmd_rtl_preloadFile(void*, const char* line) { RunPreloadFileCommand(line); }
void ProcessorCmd_rtl_purgeFile(void*, const char* line) { RunPurgeFileCommand(line); }
void ProcessorCmd_rtl_listPreloaded(void*, const char* line) { RunListPreloadedCommand(line); }
void ProcessorCmd_rtl_setFilePoolLimit(void*, const char* line) { RunSetFilePoolLimitCommand(line); }

} // namespace

void RegisterFilePoolCommands(ZuProcessor& processor) {
    processor.RegisterCommand("rtl_preloadFile", ProcessorCmd_rtl_preloadFile, nullptr, 0u, kPreloadFileHelp);
    processor.RegisterCommand("rtl_purgeFile", ProcessorCmd_rtl_purgeFile, nullptr, 0u, kPurgeFileHelp);
    processor.RegisterCommand("rtl_listPreloaded", ProcessorCmd_rtl_listPreloaded, nullptr, 0u, kListPreloadedHelp);
    processor.RegisterCommand("rtl_setFilePoolLimit", ProcessorCmd_rtl_setFilePoolLimit, nullptr, 0u,
                              kSetFilePoolLimitHelp);
}

} // namespace rtl
