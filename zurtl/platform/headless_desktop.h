#pragma once

#include <zurtl/platform/desktop.h>

#include <condition_variable>
#include <mutex>

namespace platform {

/// The desktop of a process without a display: no window is ever made. Message boxes go to the debugger output
/// and come back unanswered at once, the clipboard is a text private to the process, the quit message is the only
/// message, and the folder picker is always cancelled. Thread-safe.
class HeadlessDesktop final : public Desktop {
public:
    MessageAnswer ShowMessage(const char* caption, const char* text, MessageButtons buttons,
                              unsigned int icons) override;
    std::string GetClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    bool ProcessMessages(bool waitForOne) override;
    void PostQuit() override;
    void WaitForMessage() override;
    bool IsMinimized(void* window) override;
    bool PickFolder(const char* title, std::string& folder) override;

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::string clipboard_;
    unsigned int pendingQuits_ = 0;
};

} // namespace platform
