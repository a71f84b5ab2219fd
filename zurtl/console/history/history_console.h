#pragma once

#include <zurtl/console/history/input_user.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdarg>

/// What a host draws of the console: the edit line and the lines above it, and the few newest lines for an overlay
/// while the console is closed. Both arrays end with a null entry. Owned by the console; valid until its next
/// `GetDrawInfo`.
struct ZuConsoleDrawInfo {
    static constexpr int kScreenLines = 51;
    static constexpr int kRecentLines = 11;

    const char** lines;  ///< `screenLines`: the edit line with its cursor character first, then older lines upwards
    const char** recent; ///< `recentLines`: the text not yet ended by a line feed, then the newest lines
    const char* screenLines[kScreenLines];
    const char* recentLines[kRecentLines];
};

/// Kinds of the events given to `OnInput`; other kinds are ignored.
enum ZuConsoleInputKind : int {
    kConsoleKeyDown = 0,
    kConsoleKeyRepeat = 1,
    kConsoleCharacter = 3, ///< the code is a typed character
};

/// Bits of the modifiers given to `OnInput`.
enum ZuConsoleModifier : unsigned {
    kConsoleControl = 4,
    kConsoleNumLock = 8,
};

/// Key codes of `OnInput`'s key events.
enum ZuConsoleKey : int {
    kConsoleBackspace = 8,
    kConsoleTab = 9,
    kConsoleEnter = 13,
    kConsoleEscape = 27,
    kConsoleUp = 128,
    kConsoleDown = 129,
    kConsoleLeft = 130,
    kConsoleRight = 131,
    kConsoleInsert = 153,
    kConsoleDelete = 154,
    kConsolePageDown = 155,
    kConsolePageUp = 156,
    kConsoleHome = 157,
    kConsoleEnd = 158,
    kConsoleKeypad0 = 172, ///< keypad 0 to 9 are 172 to 181, the keypad point 182
    kConsoleKeypadPoint = 182,
    kConsoleKeypadEnter = 187,
};

/// The developer console as a host sees it: lines printed to it, an edit line that the host's keys edit, and a
/// history of the lines run. A host that draws the console itself feeds it keys and draws what `GetDrawInfo` gives:
///
///     ZuHistoryConsole* console = rtl::GetConsole();
///     console->OnInput(kConsoleCharacter, 'q', 0);
///     console->OnInput(kConsoleKeyDown, kConsoleEnter, 0);   // echoes, keeps and runs the line
///     const ZuConsoleDrawInfo* draw = console->GetDrawInfo(25);
///
/// Text carries the colour codes "^0" to "^7"; the edit line shows where its cursor is with the character 14 (insert
/// mode) or 15 (overwrite mode). One console per process, made by `rtl::GetConsole` and deleted by `rtl::Release`;
/// used by the host's thread only.
class ZURTL_API ZuHistoryConsole : public in::ZuInputUser {
public:
    /// The prompt that begins the edit line and every history entry: a yellow ']' and back to white.
    static constexpr const char* kPrompt = "^3]^7";
    static constexpr unsigned kPromptLength = 5;

    /// One keyboard event; always consumed.
    bool OnInput(int kind, int code, unsigned modifiers) override = 0;
    bool IsActive() override = 0;
    void SetActive(bool active) override = 0;
    /// Fills the draw record for a view of `lines` rows, which also sets the page of Page Up and Page Down.
    virtual const ZuConsoleDrawInfo* GetDrawInfo(unsigned lines) = 0;
    /// The edit line back to the bare prompt.
    virtual void ClearInput() = 0;
    virtual void Printf(const char* format, ...) ZURTL_PRINTF(2, 3) = 0;
    /// Prints at most 2,559 characters; each line feed ends a line, and a line breaks after 255 characters.
    virtual void VPrintf(const char* format, va_list arguments) ZURTL_PRINTF(2, 0) = 0;
    /// Starts a warning (0) or an error (1) line with its prefix, unless a line is already begun.
    virtual void BeginMessage(int kind) = 0;
    /// Keeps the edit line in the history and the scroll-back without running it.
    virtual void RecordInput() = 0;
    /// Adds the entries of a history file of the user folder ("/console.his" for an empty name), oldest last.
    virtual void LoadHistory(const com::zustring& fileName) = 0;
    /// Writes the history, newest first, to a file of the user folder ("/console.his" for an empty name). A file
    /// that cannot be made is skipped; one cut short is reported on the error output.
    virtual void SaveHistory(const com::zustring& fileName) = 0;

protected:
    ZuHistoryConsole() = default;
    ~ZuHistoryConsole() = default;
};
