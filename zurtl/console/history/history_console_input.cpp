// The console's keyboard: typing and editing the edit line, completion, history browsing, the clipboard and
// scrolling the view.

#include <zurtl/console/history/history_console_impl.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/core/text/partial_match.h>
#include <zurtl/platform/desktop.h>

#include <string>

namespace {

constexpr int kFirstTyped = 32;
constexpr int kLastTyped = 126;
constexpr char kGraveAccent = '`';

bool IsBlank(char c) { return c == ' '; }

// What the keypad keys mean while Num Lock is off; 0 for the keypad 5, which means nothing.
int KeypadKey(int code) {
    static constexpr int keys[] = {kConsoleInsert, kConsoleEnd,  kConsoleDown, kConsolePageDown, kConsoleLeft,  0,
                                   kConsoleRight,  kConsoleHome, kConsoleUp,   kConsolePageUp,   kConsoleDelete};
    return keys[code - kConsoleKeypad0];
}

} // namespace

bool ZuHistoryConsoleImpl::OnInput(int kind, int code, unsigned modifiers) {
    const bool control = (modifiers & kConsoleControl) != 0;
    if (kind == kConsoleCharacter) {
        if (control && (code == 'v' || code == 'V')) {
            Paste();
        } else if (control && (code == 'c' || code == 'C')) {
            Copy();
        } else if (code >= kFirstTyped && code <= kLastTyped) {
            // Checked before narrowing: a wide code must not pass for the printable character in its low byte.
            Type(static_cast<char>(code));
        }
    } else if (kind == kConsoleKeyDown || kind == kConsoleKeyRepeat) {
        OnKey(code, control, (modifiers & kConsoleNumLock) != 0);
    }
    return true;
}

void ZuHistoryConsoleImpl::Type(char c) {
    if (c < kFirstTyped || c > kLastTyped) return;
    if (m_insertMode || m_cursor >= m_editLine.length()) {
        if (m_editLine.length() >= kLineLength) return;
        m_editLine.replace(m_cursor, 0, 1, c);
    } else {
        m_editLine[m_cursor] = c;
    }
    ++m_cursor;
}

void ZuHistoryConsoleImpl::DeleteBefore(std::uint32_t from) {
    m_editLine.replace(from, m_cursor - from, "", 0);
    m_cursor = from;
}

void ZuHistoryConsoleImpl::OnKey(int code, bool control, bool numLock) {
    if (code >= kConsoleKeypad0 && code <= kConsoleKeypadPoint) {
        if (numLock) return;
        code = KeypadKey(code);
    }
    switch (code) {
        case kConsoleBackspace:
            if (control) {
                DeleteBefore(WordStartBefore());
            } else if (m_cursor > kPromptLength) {
                DeleteBefore(m_cursor - 1);
            }
            break;
        case kConsoleTab:
            Complete();
            break;
        case kConsoleEnter:
        case kConsoleKeypadEnter:
            Submit(nullptr);
            break;
        case kConsoleEscape:
            ClearInput();
            break;
        case kConsoleUp:
            if (control) {
                ScrollUp(1);
            } else {
                Browse(1);
            }
            break;
        case kConsoleDown:
            if (control) {
                ScrollDown(1);
            } else {
                Browse(-1);
            }
            break;
        case kConsoleLeft:
            if (control) {
                m_cursor = WordStartBefore();
            } else if (m_cursor > kPromptLength) {
                --m_cursor;
            }
            break;
        case kConsoleRight:
            if (control) {
                m_cursor = NextWord();
            } else if (m_cursor < m_editLine.length()) {
                ++m_cursor;
            }
            break;
        case kConsoleInsert:
            m_insertMode = !m_insertMode;
            break;
        case kConsoleDelete:
            if (m_cursor < m_editLine.length()) m_editLine.replace(m_cursor, 1, "", 0);
            break;
        case kConsolePageDown:
            ScrollDown(m_pageLines);
            break;
        case kConsolePageUp:
            ScrollUp(m_pageLines);
            break;
        case kConsoleHome:
            if (control) {
                ScrollToTop();
            } else {
                m_cursor = kPromptLength;
            }
            break;
        case kConsoleEnd:
            if (control) {
                m_view = m_head;
            } else {
                m_cursor = static_cast<std::uint32_t>(m_editLine.length());
            }
            break;
        default:
            break;
    }
}

std::uint32_t ZuHistoryConsoleImpl::WordStartBefore() const {
    if (m_cursor <= kPromptLength) return kPromptLength;
    // Back over blanks to the word's last character, then back to the blank before the word.
    std::uint32_t position = m_cursor - 1;
    while (position >= kPromptLength && IsBlank(m_editLine[position])) --position;
    if (position < kPromptLength) return kPromptLength;
    while (position > kPromptLength && !IsBlank(m_editLine[position - 1])) --position;
    return position;
}

std::uint32_t ZuHistoryConsoleImpl::NextWord() const {
    const std::uint32_t length = static_cast<std::uint32_t>(m_editLine.length());
    std::uint32_t position = m_cursor;
    while (position < length && !IsBlank(m_editLine[position])) ++position;
    while (position < length && IsBlank(m_editLine[position])) ++position;
    return position;
}

void ZuHistoryConsoleImpl::Browse(int step) {
    if (step > 0) {
        if (m_history.empty()) return;
        m_browse = std::min(m_browse + 1, static_cast<int>(m_history.size()) - 1);
    } else {
        --m_browse;
        if (m_browse < 0) {
            ClearInput();
            m_browse = -1;
            return;
        }
        if (m_history.empty()) return;
        m_browse = std::min(m_browse, static_cast<int>(m_history.size()) - 1);
    }
    m_editLine = m_history[static_cast<std::size_t>(m_browse)];
    m_cursor = static_cast<std::uint32_t>(m_editLine.length());
}

void ZuHistoryConsoleImpl::Complete() {
    if (m_processor == nullptr || m_editLine.length() <= kPromptLength) return;
    ApplyBackslashRule();
    const com::zustring prefix = m_editLine.substr(kPromptLength + 1);
    ZuPartialMatch matcher(prefix.c_str(), false);
    m_processor->ListMatches(matcher);
    const std::uint32_t matches = matcher.NumMatches();
    if (matches >= 1) {
        const com::zustring common = matcher.GetMatched();
        if (prefix.length() <= common.length()) m_editLine += common.substr(prefix.length());
        if (matches >= 2) {
            AddLine(m_editLine, false);
            matcher.Init(prefix.c_str(), true);
            m_processor->ListMatches(matcher);
        } else {
            m_editLine += ' ';
        }
    }
    m_cursor = static_cast<std::uint32_t>(m_editLine.length());
}

void ZuHistoryConsoleImpl::SetActive(bool active) {
    m_active = active;
    m_consoleActive = active;
    if (m_dispatcher != nullptr) m_dispatcher->OnActivate(*this, active);
    // The key that opens the console types a grave accent on its way in; it is taken out again.
    if (m_editLine.find(kGraveAccent) != com::zustring::npos && m_cursor > kPromptLength) DeleteBefore(m_cursor - 1);
}

void ZuHistoryConsoleImpl::Paste() {
    for (const char c : platform::GetDesktop().GetClipboardText()) Type(c);
}

void ZuHistoryConsoleImpl::Copy() {
    if (m_editLine.length() <= kPromptLength) return;
    platform::GetDesktop().SetClipboardText(m_editLine.substr(kPromptLength).c_str());
}

// The view: `m_view` is the slot just below the lowest line shown, `m_head` when the view is at the bottom. It never
// rises above the point where the oldest line tops the page (before the first draw, where it is the one line left).

std::uint32_t ZuHistoryConsoleImpl::ScrolledLines() const { return (m_head + kRingSlots - m_view) % kRingSlots; }

std::uint32_t ZuHistoryConsoleImpl::HighestScroll() const {
    const std::uint32_t lines = LineCount();
    const std::uint32_t page = std::max<std::uint32_t>(m_pageLines, 1);
    return lines > page ? lines - page : 0;
}

void ZuHistoryConsoleImpl::ScrollUp(std::uint32_t lines) {
    const std::uint32_t scrolled = ScrolledLines();
    const std::uint32_t highest = HighestScroll();
    if (scrolled >= highest) return;
    const std::uint32_t step = std::min(lines, highest - scrolled);
    m_view = (m_view + kRingSlots - step) % kRingSlots;
}

void ZuHistoryConsoleImpl::ScrollDown(std::uint32_t lines) {
    const std::uint32_t step = std::min(lines, ScrolledLines());
    m_view = (m_view + step) % kRingSlots;
}

void ZuHistoryConsoleImpl::ScrollToTop() { m_view = (m_head + kRingSlots - HighestScroll()) % kRingSlots; }
