/*
 * Carries the console's printed text into a native window and hands typed lines back to the
 * console's Submit. AppendText filters and splits the text, then AppendLine counts what is shown
 * and empties the scroll-back before it overflows. The desktop may give no window, so public calls
 * test HasWindow before touching it.
 */
#include <zurtl/console/history/console_window.h>

#include <zurtl/console/history/history_console_impl.h>
#include <zurtl/core/application_data.h>
#include <zurtl/platform/desktop.h>

#include <string>

namespace {

constexpr char kFirstShown = 32;
constexpr char kLastShown = 127;
constexpr char kBlank = ' ';
// Each shown line ends with a line break, which counts as the two characters CR LF against the limit.
constexpr std::size_t kLineBreakLength = 2;

// Where char is signed, bytes from 128 up are negative and fail the first test; where unsigned,
// they fail the second.
bool IsShown(char c) { return c >= kFirstShown && c <= kLastShown; }

} // namespace

ZuConsoleWindow::ZuConsoleWindow(ZuHistoryConsoleImpl& console) : m_console(&console) {
    platform::ConsoleWindowSpec spec;
    spec.title = kTitle;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.inputLimit = kInputLimit;
    spec.onEnter = [this](const std::string& line) { m_console->Submit(line.c_str()); };
    m_window = platform::GetDesktop().OpenConsoleWindow(spec);
}

ZuConsoleWindow::~ZuConsoleWindow() {
    auto* data = rtl::ApplicationData::GetInstance();
    if (m_window && data->m_consoleWindow == m_window->NativeHandle()) data->m_consoleWindow = nullptr;
}

bool ZuConsoleWindow::HasWindow() const { return m_window && m_window->IsOpen(); }

void ZuConsoleWindow::Show() {
    // The console calls this at every tick, so only a change of state reaches the window.
    if (m_shown || !HasWindow()) return;
    m_window->Show();
    m_shown = true;
    rtl::ApplicationData::GetInstance()->m_consoleWindow = m_window->NativeHandle();
}

void ZuConsoleWindow::Hide() {
    if (!m_shown || !HasWindow()) return;
    m_window->Hide();
    m_shown = false;
}

void ZuConsoleWindow::AppendText(const char* text) {
    if (!HasWindow()) return;
    std::string line;
    const char* c = text;
    for (; *c != '\0'; ++c) {
        if (*c == '\n') {
            AppendLine(line);
            line.clear();
        } else if (IsShown(*c)) {
            // Breaks only when another character arrives: 253 characters stay one line, 254 give
            // lines of 253 and 1.
            if (line.size() == kShownLineLength) {
                AppendLine(line);
                line.clear();
            }
            line += *c;
        }
    }
    // A final line feed ends the last line; it does not begin another.
    if (c == text || c[-1] != '\n') AppendLine(line);
}

void ZuConsoleWindow::AppendLine(std::string line) {
    if (line.empty()) line.push_back(kBlank);
    // Full lines count 255 each: 31 make 7,905, and the next would reach 8,160, so it clears
    // first.
    if (m_shownCharacters + line.size() + kLineBreakLength > kScrollBackLimit) ClearText();
    m_shownCharacters += line.size() + kLineBreakLength;
    line += '\n';
    m_window->AppendText(line.c_str());
}

void ZuConsoleWindow::ClearText() {
    if (!HasWindow()) return;
    m_window->ClearText();
    m_shownCharacters = 0;
}
