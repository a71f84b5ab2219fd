#pragma once

#include <zurtl/core/export.h>

#include <cstddef>
#include <memory>
#include <string>

class ZuHistoryConsoleImpl;

namespace platform {
class ConsoleWindow;
}

/// The console's own window, "Engine Console": a read-only scroll-back of the console's lines above an input line
/// whose typed lines the console runs. Without a display there is no window and every operation does nothing; the
/// console works on. Closing the window posts the quit message, which ends the host's message loop; the object then
/// stays, without a window. Owned by the console; used by the host's thread, whose message loop drives the window.
class ZURTL_API ZuConsoleWindow {
public:
    static constexpr const char* kTitle = "Engine Console";
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 450;
    /// Characters the scroll-back holds; a line that would go beyond empties it first.
    static constexpr std::size_t kScrollBackLimit = 8000;
    /// Characters the input line takes.
    static constexpr unsigned kInputLimit = 128;
    /// Characters of one shown line; the rest of a longer one follows as further lines.
    static constexpr std::size_t kShownLineLength = 253;

    explicit ZuConsoleWindow(ZuHistoryConsoleImpl& console);
    ~ZuConsoleWindow();
    ZuConsoleWindow(const ZuConsoleWindow&) = delete;
    ZuConsoleWindow& operator=(const ZuConsoleWindow&) = delete;

    void Show();
    void Hide();
    /// Shows text without colour codes: each line feed starts a line, and only the characters 32 to 127 are shown.
    void AppendText(const char* text);
    void ClearText();

    /// True while the window exists: made, and not closed by the user.
    [[nodiscard]] bool HasWindow() const;

private:
    void AppendLine(std::string line);

    ZuHistoryConsoleImpl* m_console;
    std::unique_ptr<platform::ConsoleWindow> m_window;
    std::size_t m_shownCharacters = 0;
    bool m_shown = false;
};
