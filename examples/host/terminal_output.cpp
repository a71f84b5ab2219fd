/*
 * Formats the library's text once, passes it on, then prefixes and colours it for standard output.
 * Line start and current colour are kept between calls, so a line may arrive in pieces.
 */
#include "terminal_output.h"

#include <zurtl/core/text/color_codes.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The console's colour digits 0 to 7 are in the terminal's order too; 7, white, is the normal colour.
constexpr char kNormalColour = '7';
constexpr const char* kResetColour = "\033[0m";

} // namespace

TerminalOutput::TerminalOutput(ZuOutput* next, const char* linePrefix)
    : m_next(next), m_linePrefix(linePrefix), m_colours(::isatty(::fileno(stdout)) == 1) {}

// A colour still on would otherwise stay on in the terminal after the program ends.
TerminalOutput::~TerminalOutput() {
    if (m_coloured) std::fputs(kResetColour, stdout);
    std::fflush(stdout);
}

void TerminalOutput::VPrintf(const char* format, va_list arguments) {
    char text[4096];
    std::vsnprintf(text, sizeof text, format, arguments);
    // The next output gets the text with its colour codes and without the prefix.
    if (m_next) m_next->Printf("%s", text);
    std::string lines;
    for (const char* c = text; *c; ++c) {
        if (m_atLineStart) lines += m_linePrefix;
        lines += *c;
        // Set only after a newline, so "a" then "b\n" in two calls gets one prefix.
        m_atLineStart = *c == '\n';
    }
    std::fputs(Coloured(lines).c_str(), stdout);
}

std::string TerminalOutput::Coloured(const std::string& text) {
    std::string shown;
    for (const char* c = text.c_str(); *c; ++c) {
        if (com::IsColorChange(c, nullptr)) {
            ++c; // the digit
            if (!m_colours) continue;
            // "^1" becomes "\033[31m"; "^7" becomes the reset.
            m_coloured = *c != kNormalColour;
            shown += m_coloured ? std::string("\033[3") + *c + "m" : kResetColour;
        } else if (com::IsCursor(c)) {
            continue;
        } else {
            if (*c == '\n' && m_coloured) {
                shown += kResetColour; // each line starts in the normal colour
                m_coloured = false;
            }
            shown += *c;
        }
    }
    return shown;
}
