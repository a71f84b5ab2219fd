// The outputs of the core that print into the console.

#include <zurtl/core/text/output_sinks.h>

#include <zurtl/console/history/history_console.h>

namespace {

constexpr int kWarningMessage = 0;
constexpr int kErrorMessage = 1;

// Starts a message of the kind in the console, or hands the text to the wrapped output when there is none.
void PrintMessage(ZuHistoryConsole* console, int kind, ZuOutput& wrapped, const char* format, va_list arguments)
    ZURTL_PRINTF(4, 0);

void PrintMessage(ZuHistoryConsole* console, int kind, ZuOutput& wrapped, const char* format, va_list arguments) {
    if (console == nullptr) {
        wrapped.VPrintf(format, arguments);
        return;
    }
    console->BeginMessage(kind);
    console->VPrintf(format, arguments);
}

} // namespace

ZuHistoryConsoleOutput::~ZuHistoryConsoleOutput() = default;

void ZuHistoryConsoleOutput::VPrintf(const char* format, va_list arguments) {
    if (m_console != nullptr) m_console->VPrintf(format, arguments);
}

ZuWarningOutput::ZuWarningOutput(ZuHistoryConsoleOutput& console)
    : m_console(console.GetConsole()), m_wrapped(&console) {}

ZuWarningOutput::~ZuWarningOutput() = default;

void ZuWarningOutput::VPrintf(const char* format, va_list arguments) {
    PrintMessage(m_console, kWarningMessage, *m_wrapped, format, arguments);
}

ZuThrowErrorOutput::ZuThrowErrorOutput(ZuHistoryConsoleOutput& console)
    : m_console(console.GetConsole()), m_wrapped(&console) {}

ZuThrowErrorOutput::~ZuThrowErrorOutput() = default;

void ZuThrowErrorOutput::VPrintf(const char* format, va_list arguments) {
    PrintMessage(m_console, kErrorMessage, *m_wrapped, format, arguments);
}
