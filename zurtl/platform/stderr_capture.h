#pragma once

#include <cstddef>

namespace platform {

/// Captures what the process writes to its standard error, so that the host can show it as error output. Writing
/// never blocks, however much waits: the text collects in an anonymous in-memory file private to the process.
/// Sanitizer reports stay visible: they go to the original standard error, or come out with what waits when a
/// sanitizer ends the process (taking the death callback of each sanitizer's run-time). Start, stop and read from the
/// host's thread; the crash delivery may run on any thread at the same time as a read, and each byte comes out once.
namespace stderr_capture {

/// Starts capturing; false when standard error could not be redirected. Starting twice keeps the first capture.
bool Start();

/// What a read takes.
enum class Take {
    /// Whole lines only, never part of one write: an unfinished last line stays for a later read, which takes it
    /// when nothing has joined it since this one. A line longer than the buffer comes in pieces of its size.
    kWholeLines,
    /// Everything that waits, as when the capture stops.
    kEverything,
};

/// Copies at most `size` waiting bytes into `buffer` and returns how many; 0 when nothing is ready or nothing is
/// captured.
std::size_t Read(char* buffer, std::size_t size, Take take);

/// Holds the capture while it lives, for a read and the handing on of what it read: a crash on another thread
/// delivers what follows only afterwards, so that nothing read is lost when the process ends. The crash waits at most
/// a second, in case the holder itself waits for the crashing thread. Reads inside take it again freely.
class ReadScope {
public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    bool held_;
};

/// Restores standard error to what it was before `Start`; what still waits is dropped, so read it first.
void Stop();

/// For a crash: copies what waits to the debugger output, using async-signal-safe calls only. The capture stays.
void DeliverToDebugOutput();

/// True while capturing.
bool IsActive();

} // namespace stderr_capture
} // namespace platform
