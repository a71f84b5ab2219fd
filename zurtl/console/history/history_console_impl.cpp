#include <zurtl/console/history/history_console_impl.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/history/console_variables.h>
#include <zurtl/console/history/console_window.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/color_codes.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/text_utils.h>
#include <zurtl/core/time/calendar_time.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

namespace cv = rtl::console_variables;

namespace {

constexpr const char* kWarningPrefix = "^3Warning! ";
constexpr const char* kErrorPrefix = "^1Error! ";
constexpr std::size_t kErrorPrefixLength = 9;
constexpr const char* kDebuggerMark = "   >>>";
constexpr int kWarningKind = 0;
constexpr int kErrorKind = 1;
constexpr std::uint32_t kMillisecondsPerSecond = 1000;
// A copy of a line without its colour codes, for the window, the debugger and the log file.
constexpr unsigned kReducedSize = ZuHistoryConsoleImpl::kLineLength + 1;
// What the reduced copy drops (colour code marks, cursor characters), and the line feed, which the log file turns into
// CR LF.
constexpr char kDroppedOrFed[] = {com::kColorCodeMark, com::kCursorCharacter14, com::kCursorCharacter15, '\n', '\0'};

std::uint32_t Next(std::uint32_t slot) { return slot + 1 == ZuHistoryConsoleImpl::kRingSlots ? 0 : slot + 1; }

// Most lines are printed with formats that only insert strings. Such a format is copied here as the C library would
// print it, cut to `size - 1` characters and with "(null)" for a null string, without its formatting machinery, and
// its length is returned. Any other conversion returns `kNotPlain` as soon as it is met; the strings taken from
// `arguments` before it were strings, so the caller may print the whole format again from its own copy of them.
constexpr std::size_t kNotPlain = static_cast<std::size_t>(-1);

std::size_t FormatStrings(char* text, std::size_t size, const char* format, va_list arguments) {
    std::size_t used = 0;
    const auto put = [&](const char* from, std::size_t length) {
        const std::size_t take = std::min(length, size - 1 - used);
        std::memcpy(text + used, from, take);
        used += take;
    };
    for (const char* c = format;;) {
        const char* mark = strchrnul(c, '%');
        put(c, static_cast<std::size_t>(mark - c));
        if (*mark == '\0') break;
        if (mark[1] == '%') {
            put(mark, 1);
        } else if (mark[1] == 's') {
            const char* inserted = va_arg(arguments, const char*);
            if (inserted == nullptr) inserted = "(null)";
            put(inserted, std::strlen(inserted));
        } else {
            return kNotPlain;
        }
        c = mark + 2;
    }
    text[used] = '\0';
    return used;
}

// Errors are told with this prefix.
bool IsError(const com::zustring& line) {
    return line.length() >= kErrorPrefixLength && std::memcmp(line.data(), kErrorPrefix, kErrorPrefixLength) == 0;
}

} // namespace

ZuHistoryConsoleImpl::ZuHistoryConsoleImpl() : m_ring(kRingSlots), m_editLine(kPrompt) {
    m_window = std::make_unique<ZuConsoleWindow>(*this);
    FollowLogVariable();
}

ZuHistoryConsoleImpl::~ZuHistoryConsoleImpl() {
    CloseLog();
    m_window.reset();
}

void ZuHistoryConsoleImpl::Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    VPrintf(format, arguments);
    va_end(arguments);
}

void ZuHistoryConsoleImpl::VPrintf(const char* format, va_list arguments) {
    char text[kPrintLength + 1];
    va_list copy;
    va_copy(copy, arguments);
    std::size_t length = FormatStrings(text, sizeof text, format, copy);
    va_end(copy);
    if (length == kNotPlain) {
        com::vsprintf(text, sizeof text, format, arguments);
        length = std::strlen(text);
    }
    const char* c = text;
    const char* const end = text + length;
    while (c != end) {
        const auto* feed = static_cast<const char*>(std::memchr(c, '\n', static_cast<std::size_t>(end - c)));
        std::size_t run = static_cast<std::size_t>((feed ? feed : end) - c);
        // A whole line that fits goes to the scroll-back as it is.
        if (feed && run <= kLineLength && m_pending.empty()) {
            AddText(c, run);
            c = feed + 1;
            continue;
        }
        // The characters up to the next line feed join the pending line, which breaks when it is full.
        while (run != 0) {
            if (m_pending.length() == kLineLength) AddPending();
            const std::size_t take = std::min<std::size_t>(run, kLineLength - m_pending.length());
            m_pending.append(c, take);
            c += take;
            run -= take;
        }
        if (feed) {
            AddPending();
            ++c;
        }
    }
}

// The pending line is taken out before it goes: a failure told while it is copied out (the log file refusing it)
// prints a line of its own, which must not join this one.
void ZuHistoryConsoleImpl::AddPending() {
    std::string line;
    line.swap(m_pending);
    AddText(line.c_str(), line.length());
    if (m_pending.empty()) { // its buffer serves the next line
        line.clear();
        m_pending.swap(line);
    }
}

void ZuHistoryConsoleImpl::BeginMessage(int kind) {
    if (!m_pending.empty()) return;
    if (kind == kWarningKind) m_pending = kWarningPrefix;
    if (kind == kErrorKind) m_pending = kErrorPrefix;
}

void ZuHistoryConsoleImpl::AddLine(const com::zustring& text, bool isCommand) {
    if (isCommand) StoreInHistory(text);
    AddText(text.c_str(), text.length());
}

// The line is copied into its slot, whose buffer it reuses, and the slot is taken before the line is copied out:
// a failure told while copying out prints lines of its own, which then take the slots after it.
void ZuHistoryConsoleImpl::AddText(const char* text, std::size_t length) {
    com::zustring& slot = m_ring[m_head];
    if (cv::g_logTime.GetInt() != 0)
        slot = "[" + ZuTime(ZuTime::CurTime()).GetAsString() + "] " + com::zustring(text, text + length);
    else
        slot.replace(0, com::zustring::npos, text, static_cast<com::zustring::size_type>(length));
    RememberRecent();
    m_head = Next(m_head);
    if (m_head == m_start) m_start = Next(m_start);
    m_view = m_head;
    CopyOut(slot);
}

void ZuHistoryConsoleImpl::StoreInHistory(const com::zustring& line) {
    if (line == kPrompt) return;
    const auto same = std::find(m_history.begin(), m_history.end(), line);
    if (same != m_history.end()) m_history.erase(same);
    m_history.push_front(line);
    if (m_history.size() > kHistoryEntries) m_history.pop_back();
    m_browse = -1;
}

void ZuHistoryConsoleImpl::CopyOut(const com::zustring& line) {
    // Most lines hold nothing to drop and no line feed: they go out as they are, without a reduced copy.
    const char* reduced = line.c_str();
    std::size_t length = std::strcspn(reduced, kDroppedOrFed);
    const bool plain = reduced[length] == '\0' && length <= kLineLength;
    char copy[kReducedSize];
    if (!plain) {
        com::SanitizeString(copy, sizeof copy, reduced);
        reduced = copy;
        length = std::strlen(copy);
    }
    m_window->AppendText(reduced);
    if (cv::g_logToDebugger.GetInt() != 0 && com::g_underDebugger)
        rtl::GetDefaultOutput()->Printf("%s%s\n", kDebuggerMark, reduced);
    // An error may come just before the end of the process: its line goes to the log at once.
    if (m_logFile != nullptr) WriteToLog(reduced, length, !plain, IsError(line));
}

void ZuHistoryConsoleImpl::RememberRecent() {
    m_recentDeadline = static_cast<std::uint32_t>(cv::g_floodTime.GetInt()) * kMillisecondsPerSecond + m_clock;
    int size = cv::g_floodSize.GetInt();
    if (size > static_cast<int>(kRecentSlots)) {
        size = kRecentSlots;
        cv::g_floodSize.Set(size);
    }
    // A negative size counts as none, and a size made smaller drops the lines beyond it.
    const std::uint32_t slots = size > 0 ? static_cast<std::uint32_t>(size) : 0;
    m_recentCount = std::min(m_recentCount, slots);
    if (slots == 0) return;
    std::copy_backward(m_recentIndex, m_recentIndex + slots - 1, m_recentIndex + slots);
    m_recentIndex[0] = m_head;
    if (m_recentCount < slots) ++m_recentCount;
}

void ZuHistoryConsoleImpl::TimeTick(std::uint32_t clock) {
    m_clock = clock;
    FollowLogVariable();
    if (cv::g_viewLog.GetInt() != 0) {
        m_window->Show();
    } else {
        m_window->Hide();
    }
    if (m_recentCount != 0 && m_recentDeadline < m_clock) {
        m_recentDeadline = static_cast<std::uint32_t>(cv::g_floodTime.GetInt()) * kMillisecondsPerSecond + m_clock;
        --m_recentCount;
    }
}

void ZuHistoryConsoleImpl::Clear() {
    m_head = 0;
    m_start = kRingSlots - 1;
    m_view = 0;
}

std::uint32_t ZuHistoryConsoleImpl::LineCount() const { return (m_head + kRingSlots - m_start - 1) % kRingSlots; }

const ZuConsoleDrawInfo* ZuHistoryConsoleImpl::GetDrawInfo(unsigned lines) {
    m_pageLines = lines == 0 ? 0 : lines - 1;
    if (m_view == m_head && m_pageLines != 0) --m_pageLines;

    m_drawnEditLine = m_editLine;
    m_drawnEditLine.replace(m_cursor, 0, 1, m_insertMode ? com::kCursorCharacter14 : com::kCursorCharacter15);

    m_drawInfo = ZuConsoleDrawInfo{};
    m_drawInfo.lines = m_drawInfo.screenLines;
    m_drawInfo.recent = m_drawInfo.recentLines;
    m_drawInfo.screenLines[0] = m_drawnEditLine.c_str();
    int row = 1;
    for (std::uint32_t slot = m_view; row < ZuConsoleDrawInfo::kScreenLines - 1; ++row) {
        slot = slot == 0 ? kRingSlots - 1 : slot - 1;
        if (slot == m_start) break;
        m_drawInfo.screenLines[row] = m_ring[slot].c_str();
    }
    if (m_view != m_head && row > 1) m_drawInfo.screenLines[1] = kScrolledMarker;

    std::uint32_t entry = 0;
    if (!m_pending.empty()) m_drawInfo.recentLines[entry++] = m_pending.c_str();
    for (; entry < m_recentCount; ++entry) m_drawInfo.recentLines[entry] = m_ring[m_recentIndex[entry]].c_str();
    return &m_drawInfo;
}

void ZuHistoryConsoleImpl::ClearInput() {
    m_editLine = kPrompt;
    m_cursor = kPromptLength;
}

void ZuHistoryConsoleImpl::ApplyBackslashRule() {
    if (m_editLine.length() > kPromptLength && m_editLine[kPromptLength] != '\\')
        m_editLine.replace(kPromptLength, 0, 1, '\\');
}

void ZuHistoryConsoleImpl::Submit(const char* text) {
    if (text != nullptr) {
        ClearInput();
        m_editLine += text;
    }
    AddLine(m_editLine, true);
    if (m_editLine.length() <= kPromptLength) return;
    // Lines for the script engine begin with '@'; they are kept and echoed, and run on the senior script machine.
    const bool forScripts = m_editLine[kPromptLength] == '@';
    if (!forScripts) ApplyBackslashRule();
    if (m_processor != nullptr && forScripts) RunScriptLine(m_editLine.substr(kPromptLength + 1));
    if (m_processor != nullptr && !forScripts)
        m_processor->Execute(m_editLine.substr(kPromptLength + 1), ZuProcessor::kQueueBack);
    ClearInput();
}

void ZuHistoryConsoleImpl::RecordInput() {
    if (m_editLine.length() > kPromptLength) ApplyBackslashRule();
    AddLine(m_editLine, true);
}
