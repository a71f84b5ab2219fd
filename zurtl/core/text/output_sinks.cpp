/*
 * Each sink gets a format with its arguments and delivers the resulting text to its own target:
 * debugger output, standard output, a growing string, or a receiver of whole lines. The line
 * cutter alone holds text back between calls.
 */
#include <zurtl/core/text/output_sinks.h>

#include <zurtl/platform/debug_output.h>
#include <zurtl/platform/formatting.h>

#include <cstdio>

ZuDebugStringOutput::~ZuDebugStringOutput() = default;

void ZuDebugStringOutput::VPrintf(const char* format, va_list arguments) {
    platform::WriteDebugOutput(com::vfmt(format, arguments).c_str());
}

ZuSTDOutOutput::~ZuSTDOutOutput() = default;

void ZuSTDOutOutput::VPrintf(const char* format, va_list arguments) {
    platform::PrintToStandardOutput(format, arguments);
}

ZuStringOutput::~ZuStringOutput() = default;

void ZuStringOutput::VPrintf(const char* format, va_list arguments) { m_text += com::vfmt(format, arguments); }

ZuSentenceOutput::~ZuSentenceOutput() = default;

// Line feeds need not match the calls: "a\nb" followed by "c\n" delivers "a", then "bc". An empty
// line is delivered too.
void ZuSentenceOutput::VPrintf(const char* format, va_list arguments) {
    const com::zustring text = com::vfmt(format, arguments);
    com::zustring::size_type start = 0;
    for (auto feed = text.find('\n'); feed != com::zustring::npos; feed = text.find('\n', start)) {
        m_pending.append(text, start, feed - start);
        com::zustring line;
        std::swap(line, m_pending); // the receiver may write again; it sees an empty pending line
        OnSentence(line);
        start = feed + 1;
    }
    // With no line feed in `text`, this appends all of it.
    m_pending.append(text, start, com::zustring::npos);
}
