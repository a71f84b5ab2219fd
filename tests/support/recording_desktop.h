#pragma once

#include <zurtl/platform/desktop.h>

#include <string>
#include <vector>

namespace zurtl_test {

/// A desktop without a screen that records what the library asks of it while it is installed: the console windows
/// it opened with what they were told, the splash pictures it showed, and a clipboard. Message boxes come back
/// unanswered. Installs itself for its lifetime.
class RecordingDesktop : public platform::Desktop {
public:
    /// What one console window was told.
    struct Console {
        platform::ConsoleWindowSpec spec;
        std::vector<std::string> appended; ///< each `AppendText`
        int shows = 0;
        int hides = 0;
        int clears = 0;
        bool visible = false;
        bool open = true;
        /// Types a line into the window's input line and presses Enter.
        void Enter(const std::string& line) const { spec.onEnter(line); }
    };

    /// A splash shown, with its own copy of the pixels.
    struct Splash {
        std::string title;
        platform::SplashPicture picture;
        std::vector<std::uint8_t> pixels;
    };

    RecordingDesktop();
    ~RecordingDesktop() override;

    platform::MessageAnswer ShowMessage(const char*, const char*, platform::MessageButtons, unsigned int) override;
    std::string GetClipboardText() override { return clipboard; }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    bool ProcessMessages(bool) override;
    void PostQuit() override { ++quits; }
    void WaitForMessage() override {}
    bool IsMinimized(void*) override { return false; }
    bool PickFolder(const char*, std::string&) override { return false; }
    std::unique_ptr<platform::ConsoleWindow> OpenConsoleWindow(const platform::ConsoleWindowSpec& spec) override;
    std::unique_ptr<platform::SplashWindow> ShowSplash(const char* title,
                                                       const platform::SplashPicture& picture) override;

    std::string clipboard;
    int quits = 0;
    /// Every console window opened, oldest first; entries outlive their windows.
    std::vector<Console> consoles;
    std::vector<Splash> splashes;
    /// How many splash windows are still up.
    int splashesUp = 0;
};

} // namespace zurtl_test
