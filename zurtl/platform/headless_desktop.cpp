/*
 * Keeps a clipboard string and a count of pending quits under one mutex. PostQuit raises the count
 * and wakes the waiters; ProcessMessages takes one quit off per call, while WaitForMessage only
 * waits and leaves the count as it is.
 */
#include <zurtl/platform/headless_desktop.h>

#include <zurtl/platform/debug_output.h>

#include <chrono>

namespace platform {
namespace {

// Nothing but another thread's quit can arrive, so a wait ends after this long to keep a host's loop turning.
constexpr std::chrono::milliseconds kLongestWait{100};

} // namespace

MessageAnswer HeadlessDesktop::ShowMessage(const char* caption, const char* text, MessageButtons, unsigned int) {
    std::string line = caption ? caption : "";
    line += ": ";
    line += text ? text : "";
    line += '\n';
    WriteDebugOutput(line.c_str());
    return MessageAnswer::kNone;
}

std::string HeadlessDesktop::GetClipboardText() {
    const std::lock_guard lock(mutex_);
    return clipboard_;
}

void HeadlessDesktop::SetClipboardText(const std::string& text) {
    const std::lock_guard lock(mutex_);
    clipboard_ = text;
}

bool HeadlessDesktop::ProcessMessages(bool waitForOne) {
    std::unique_lock lock(mutex_);
    // A quit posted earlier ends the wait at once; after a timeout the count is still 0 and the
    // result is true.
    if (waitForOne) posted_.wait_for(lock, kLongestWait, [this] { return pendingQuits_ != 0; });
    if (pendingQuits_ == 0) return true;
    // Quits add up: after two PostQuit calls, two calls return false and the third true.
    --pendingQuits_;
    return false;
}

void HeadlessDesktop::PostQuit() {
    {
        const std::lock_guard lock(mutex_);
        ++pendingQuits_;
    }
    posted_.notify_all();
}

void HeadlessDesktop::WaitForMessage() {
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, kLongestWait, [this] { return pendingQuits_ != 0; });
}

bool HeadlessDesktop::IsMinimized(void*) { return false; }

bool HeadlessDesktop::PickFolder(const char*, std::string&) { return false; }

} // namespace platform
