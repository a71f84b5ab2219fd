#pragma once

#include <zurtl/core/text/output.h>

/// Writes the library's text to standard output. The console's colour codes ("^" and a digit) become terminal
/// colours when standard output is a terminal and are dropped otherwise.
class TerminalOutput : public ZuOutput {
public:
    TerminalOutput();
    ~TerminalOutput() override;
    void VPrintf(const char* format, va_list arguments) override ZURTL_PRINTF(2, 0);

private:
    bool m_colours;
    bool m_coloured = false; ///< a colour other than the normal one is on
};
