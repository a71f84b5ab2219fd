#pragma once

#include <zurtl/platform/export.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

/// The desktop services the library needs: message boxes, the clipboard, the message pump, the folder picker, the
/// console's window and the splash window. One back end is chosen on first use: a desktop with windows when a
/// display answers, otherwise the headless one, which makes no window, keeps a clipboard private to the process,
/// carries only the quit message, cancels the folder picker and writes message boxes to the debugger output without
/// waiting for an answer.
///
/// A test installs a scripted desktop of its own:
///
///     ScriptedDesktop scripted;                    // answers message boxes as told
///     platform::SetDesktop(&scripted);
///     ...
///     platform::SetDesktop(nullptr);               // back to the chosen back end
///
/// Every back end may be called from any thread; windows are made, fed and pumped on the host's thread.
namespace platform {

enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };

/// Icons of a message box; they combine.
enum MessageIcon : unsigned int {
    kNoIcon = 0,
    kStopIcon = 1,
    kQuestionIcon = 2,
    kExclamationIcon = 4,
    kInformationIcon = 8,
};

/// The button that closed a message box; `kNone` when nobody answered (a desktop without windows).
enum class MessageAnswer { kNone, kOk, kCancel, kYes, kNo };

/// A window of the developer console: a read-only scroll-back above and an input line below. Closing it posts the
/// quit message; the object then stays, and every operation does nothing.
class ZURTL_API ConsoleWindow {
public:
    ConsoleWindow() = default;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;
    virtual ~ConsoleWindow();

    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Adds text at the end of the scroll-back and keeps the end in view.
    virtual void AppendText(const char* text) = 0;
    virtual void ClearText() = 0;
    /// False once the user has closed the window.
    [[nodiscard]] virtual bool IsOpen() const = 0;
    /// The system's handle of the window, for hosts that place their own windows beside it.
    [[nodiscard]] virtual void* NativeHandle() const = 0;
};

/// What a console window looks like and whom it tells of typed lines.
struct ConsoleWindowSpec {
    const char* title = "";
    int width = 0;
    int height = 0;
    unsigned inputLimit = 0;                         ///< characters the input line takes
    std::function<void(const std::string&)> onEnter; ///< a line typed and ended with Enter; the input is emptied
};

/// A picture shown above every other window; it goes when the object does.
class ZURTL_API SplashWindow {
public:
    SplashWindow() = default;
    SplashWindow(const SplashWindow&) = delete;
    SplashWindow& operator=(const SplashWindow&) = delete;
    virtual ~SplashWindow();
};

/// A picture for a splash: rows top first, blue, green, red (and alpha) per pixel. With alpha the colours are
/// already multiplied by it, and the picture is blended over whatever the screen shows behind it.
struct SplashPicture {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitsPerPixel = 0; ///< 24 or 32
    const std::uint8_t* pixels = nullptr;
};

class ZURTL_API Desktop {
public:
    Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    virtual ~Desktop();

    /// Shows a modal message box with no owner window and returns how it was closed.
    virtual MessageAnswer ShowMessage(const char* caption, const char* text, MessageButtons buttons,
                                      unsigned int icons) = 0;

    /// The text on the clipboard, empty when it holds none.
    virtual std::string GetClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    /// Handles every waiting message of the process; when `waitForOne` is set it first waits for one. False when
    /// the quit message was among them (it is taken), true otherwise.
    virtual bool ProcessMessages(bool waitForOne) = 0;
    /// Queues the quit message.
    virtual void PostQuit() = 0;
    /// Waits until a message is waiting; a desktop that cannot receive any returns after a short while.
    virtual void WaitForMessage() = 0;
    /// True when `window` (a host's main window) is minimised.
    virtual bool IsMinimized(void* window) = 0;

    /// Lets the user choose a folder, starting at `folder`, which receives the choice; false when cancelled.
    virtual bool PickFolder(const char* title, std::string& folder) = 0;

    /// Opens a console window (shown only by its `Show`); null where no window can be made, as without a display.
    virtual std::unique_ptr<ConsoleWindow> OpenConsoleWindow(const ConsoleWindowSpec& spec);

    /// Shows `picture` centred on the screen, without a frame, at once; null where no window can be made.
    virtual std::unique_ptr<SplashWindow> ShowSplash(const char* title, const SplashPicture& picture);
};

/// The desktop in use: an installed one, else the back end chosen on first use, which lives until the process ends.
ZURTL_API Desktop& GetDesktop();

/// Installs `desktop` (not owned; it must outlive its use), or goes back to the chosen back end with null.
ZURTL_API void SetDesktop(Desktop* desktop);

} // namespace platform
