#pragma once

#include <zurtl/core/text/output.h>

#include <string>

/// Writes the library's text to standard output, and hands it on to `next` as well when one is given. The console's
/// colour codes ("^" and a digit) become terminal colours when standard output is a terminal and are dropped
/// otherwise. `linePrefix` begins each line on the terminal, as the console's warning and error outputs begin theirs.
class TerminalOutput : public ZuOutput {
public:
    explicit TerminalOutput(ZuOutput* next = nullptr, const char* linePrefix = "");
    ~TerminalOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);

private:
    /// The text with its colour codes made terminal colours, or dropped.
    std::string Coloured(const std::string& text);

    ZuOutput* m_next;
    const char* m_linePrefix;
    bool m_colours;
    bool m_coloured = false;   ///< a colour other than the normal one is on
    bool m_atLineStart = true; ///< the next character begins a line
};
