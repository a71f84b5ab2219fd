#pragma once

#include <zurtl/console/history/history_console.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class ZuConsoleWindow;
class ZuFile;
class ZuPartialMatch;
class ZuProcessor;

/// The library's console, as `rtl::GetConsole` makes it: a scroll-back ring of the newest 7,000 lines, the edit
/// line, the history of the newest 64 lines run, and the recent list of the newest lines for an overlay. Every line
/// is also copied to the console window and to "logs/console.log" while `con_logged` is non-zero.
///
/// Lines reach the log file in batches: when a batch is full, at every tick, after an error line and when the file
/// closes, so that printing costs about one write a line.
///
/// A submitted line runs on the command processor once `rtl::GetProcessor` has handed it over; before that it is
/// only echoed and kept. Used by the host's thread only.
class ZURTL_API ZuHistoryConsoleImpl final : public ZuHistoryConsole {
public:
    static constexpr std::uint32_t kRingSlots = 7000;
    static constexpr std::uint32_t kHistoryEntries = 64;
    static constexpr std::uint32_t kRecentSlots = 10;
    /// Characters of one line; a longer print breaks, and the edit line takes no more.
    static constexpr std::uint32_t kLineLength = 255;
    /// Characters one print formats.
    static constexpr std::uint32_t kPrintLength = 2559;
    /// What stands in for the lowest line shown while the view is scrolled back.
    static constexpr const char* kScrolledMarker = "^6...^^^...\n";

    /// Opens the window and the log file as the console variables say.
    ZuHistoryConsoleImpl();
    ~ZuHistoryConsoleImpl();
    ZuHistoryConsoleImpl(const ZuHistoryConsoleImpl&) = delete;
    ZuHistoryConsoleImpl& operator=(const ZuHistoryConsoleImpl&) = delete;

    bool OnInput(int kind, int code, unsigned modifiers) override;
    bool IsActive() override { return m_consoleActive; }
    void SetActive(bool active) override;
    const ZuConsoleDrawInfo* GetDrawInfo(unsigned lines) override;
    void ClearInput() override;
    void Printf(const char* format, ...) override ZURTL_PRINTF(2, 3);
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);
    void BeginMessage(int kind) override;
    void RecordInput() override;
    void LoadHistory(const com::zustring& fileName) override;
    void SaveHistory(const com::zustring& fileName) override;

    /// The processor that submitted lines go to (not owned); `rtl::GetProcessor` hands it over.
    void SetProcessor(ZuProcessor* processor) { m_processor = processor; }
    /// Once a frame, with the library clock in milliseconds: follows `con_logged` and `con_viewLog`, and lets the
    /// oldest recent line go once its time is up.
    void TimeTick(std::uint32_t clock);
    /// Empties the scroll-back.
    void Clear();
    /// Runs a line as typed after the prompt, or the edit line itself for null: it is echoed, kept in the history
    /// and, once a processor is attached, run; the edit line is then cleared.
    void Submit(const char* text);
    /// Adds one line to the scroll-back, and to the history when `isCommand` is set; it is copied to the window, the
    /// log file and an attached debugger.
    void AddLine(const com::zustring& text, bool isCommand);
    /// Completes the command or variable name in the edit line; several candidates are listed.
    void Complete();

private:
    // Lines and the recent list.
    void StoreInHistory(const com::zustring& line);
    /// Adds a line to the scroll-back and copies it out; `text` holds `length` characters and a terminator.
    void AddText(const char* text, std::size_t length);
    /// Adds the pending line to the scroll-back and empties it.
    void AddPending();
    void CopyOut(const com::zustring& line);
    /// Adds a line of `length` characters to the log's batch, each line feed in it ending a line of the file when it
    /// may hold any; an urgent one sends the batch at once.
    void WriteToLog(const char* text, std::size_t length, bool mayHoldFeeds, bool urgent);
    void RememberRecent();
    [[nodiscard]] std::uint32_t LineCount() const;

    // The edit line.
    void Type(char c);
    void DeleteBefore(std::uint32_t from);
    void ApplyBackslashRule();
    /// Runs a line typed after '@' on the senior script machine.
    static void RunScriptLine(const com::zustring& text);
    void Paste();
    void Copy();
    void OnKey(int code, bool control, bool numLock);
    [[nodiscard]] std::uint32_t WordStartBefore() const;
    [[nodiscard]] std::uint32_t NextWord() const;
    void Browse(int step);

    // The view.
    // Move the view by up to `lines`, as far as there are lines to show.
    void ScrollUp(std::uint32_t lines);
    void ScrollDown(std::uint32_t lines);
    void ScrollToTop();
    [[nodiscard]] std::uint32_t ScrolledLines() const;
    [[nodiscard]] std::uint32_t HighestScroll() const;

    // The log file.
    void FollowLogVariable();
    void FlushLog();
    void CloseLog();

    ZuProcessor* m_processor = nullptr;
    ZuConsoleDrawInfo m_drawInfo{};
    ZuFile* m_logFile = nullptr;
    std::string m_logBatch;
    std::uint32_t m_clock = 0;
    bool m_consoleActive = false;
    std::unique_ptr<ZuConsoleWindow> m_window;

    std::vector<com::zustring> m_ring;
    std::uint32_t m_head = 0;
    std::uint32_t m_start = kRingSlots - 1;
    std::uint32_t m_view = 0;

    std::string m_pending; // keeps its buffer from line to line
    com::zustring m_editLine;
    com::zustring m_drawnEditLine;
    std::uint32_t m_cursor = kPromptLength;
    bool m_insertMode = true;

    std::uint32_t m_recentDeadline = 0;
    std::uint32_t m_recentCount = 0;
    std::uint32_t m_recentIndex[kRecentSlots] = {};

    std::deque<com::zustring> m_history;
    int m_browse = -1;
    std::uint32_t m_pageLines = 0;
};
