#pragma once

#include <zurtl/platform/desktop.h>

#include <atomic>
#include <mutex>

class Fl_Window;
struct _XDisplay;

namespace platform {

/// The desktop of a process with an X display, drawn with the toolkit. Every entry takes one lock, held also while
/// a modal box waits for its answer, so that the toolkit is only ever used by one thread at a time.
class FltkDesktop final : public Desktop {
public:
    /// Draws on the display of this open connection, which it keeps.
    explicit FltkDesktop(_XDisplay* display);
    ~FltkDesktop() override;

    MessageAnswer ShowMessage(const char* caption, const char* text, MessageButtons buttons,
                              unsigned int icons) override;
    std::string GetClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    bool ProcessMessages(bool waitForOne) override;
    void PostQuit() override;
    void WaitForMessage() override;
    bool IsMinimized(void* window) override;
    bool PickFolder(const char* title, std::string& folder) override;
    std::unique_ptr<ConsoleWindow> OpenConsoleWindow(const ConsoleWindowSpec& spec) override;
    std::unique_ptr<SplashWindow> ShowSplash(const char* title, const SplashPicture& picture) override;

    /// The lock of the toolkit; the windows take it too.
    static std::recursive_mutex& Lock();

private:
    /// The window that receives pasted text; made and shown off-screen on first use, as pasting needs a shown window.
    Fl_Window& PasteReceiver();

    std::atomic<unsigned> pendingQuits_{0};
    Fl_Window* pasteReceiver_ = nullptr;
};

/// The parts of the desktop in their own files.
MessageAnswer ShowFltkMessageBox(const char* caption, const char* text, MessageButtons buttons, unsigned int icons);
std::unique_ptr<ConsoleWindow> OpenFltkConsoleWindow(const ConsoleWindowSpec& spec, Desktop& desktop);
std::unique_ptr<SplashWindow> ShowFltkSplash(const char* title, const SplashPicture& picture);

} // namespace platform
