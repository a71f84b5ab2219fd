/*
 * Builds names for temporary files beside a target and finds those whose writing process has
 * ended. Both directions share one layout: stem, marker, process id, dash, count, ending. A change
 * to what `TemporaryNameBeside` writes must therefore be matched in `WriterOf`, or leftovers are
 * no longer recognised. No file is created or deleted here.
 */
#include <zurtl/platform/temporary_names.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace platform {
namespace {

constexpr std::string_view kMarker = ".~";
constexpr std::string_view kEnding = ".tmp";
// The 32-bit FNV-1a hash.
constexpr std::uint32_t kHashStart = 2166136261u;
constexpr std::uint32_t kHashPrime = 16777619u;

std::string WithSlashes(std::string_view path) {
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    // The slash stays with the folder, so folder and name can be joined again as they are:
    // "cfg/vars.cfg" gives "cfg/", and a bare name gives nothing.
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view LastPart(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A short, stable stand-in for a name that is too long to carry a suffix.
std::string ShortStem(std::string_view name) {
    std::uint32_t hash = kHashStart;
    // The cast keeps bytes above 127 from being sign-extended, and the product wraps at 32 bits. A
    // later process must reach the same hash to find the file.
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * kHashPrime;
    char text[16];
    std::snprintf(text, sizeof text, "~%08x", static_cast<unsigned>(hash));
    return text;
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The writer's process id when `entry` is the stem, the marker, "pid-count" and the ending; 0 otherwise.
pid_t WriterOf(std::string_view entry, std::string_view stem) {
    // Leaves at least one character for the middle and keeps the lengths below from wrapping. With
    // stem "vars.cfg", "vars.cfg.~4711-1.tmp" has 20 characters against 14, so the middle is the 6
    // of "4711-1".
    if (entry.size() <= stem.size() + kMarker.size() + kEnding.size()) return 0;
    if (entry.substr(0, stem.size()) != stem || entry.substr(stem.size(), kMarker.size()) != kMarker) return 0;
    if (entry.substr(entry.size() - kEnding.size()) != kEnding) return 0;
    const std::string_view middle =
        entry.substr(stem.size() + kMarker.size(), entry.size() - stem.size() - kMarker.size() - kEnding.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || !IsDigits(middle.substr(0, dash)) || !IsDigits(middle.substr(dash + 1)))
        return 0;
    pid_t pid = 0;
    // A number too large for `pid_t` leaves `pid` at 0, which means no writer.
    std::from_chars(middle.data(), middle.data() + dash, pid);
    return pid;
}

// Signal 0 only tests for the process. An error other than ESRCH, such as a missing permission,
// still means that it exists.
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

} // namespace

std::string TemporaryNameBeside(std::string_view given, bool shortForm) {
    static std::atomic<unsigned> counter{0};
    const std::string path = WithSlashes(given);
    const std::string stem = shortForm ? std::string(FolderOf(path)) + ShortStem(LastPart(path)) : path;
    return stem + std::string(kMarker) + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           std::string(kEnding);
}

std::vector<std::string> StaleTemporariesBeside(std::string_view given) {
    const std::string path = WithSlashes(given);
    const std::string folder(FolderOf(path));
    const std::string_view name = LastPart(path);
    // A directory entry may carry either form of the name, so each is compared with both stems.
    const std::string stems[] = {std::string(name), ShortStem(name)};
    std::vector<std::string> stale;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!listing) return stale;
    while (const dirent* entry = ::readdir(listing.get())) {
        for (const std::string& stem : stems) {
            const pid_t writer = WriterOf(entry->d_name, stem);
            if (writer > 0 && writer != ::getpid() && !IsRunning(writer)) stale.push_back(folder + entry->d_name);
        }
    }
    return stale;
}

} // namespace platform
