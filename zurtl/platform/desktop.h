#pragma once

#include <zurtl/core/export.h>

#include <string>

/// The desktop services the library needs: message boxes, the clipboard, the message pump and the folder picker.
/// One back end is chosen on first use: a desktop with windows when a display answers, otherwise the headless one,
/// which makes no window, keeps a clipboard private to the process, carries only the quit message, cancels the
/// folder picker and writes message boxes to the debugger output without waiting for an answer.
///
/// A test installs a scripted desktop of its own:
///
///     ScriptedDesktop scripted;                    // answers message boxes as told
///     platform::SetDesktop(&scripted);
///     ...
///     platform::SetDesktop(nullptr);               // back to the chosen back end
///
/// Every back end may be called from any thread.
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
};

/// The desktop in use: an installed one, else the back end chosen on first use, which lives until the process ends.
ZURTL_API Desktop& GetDesktop();

/// Installs `desktop` (not owned; it must outlive its use), or goes back to the chosen back end with null.
ZURTL_API void SetDesktop(Desktop* desktop);

} // namespace platform
