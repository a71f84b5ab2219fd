/*
 * Cuts the bytes of standard input into lines; poll bounds the wait, and bytes after a newline
 * stay in m_pending for the next call.
 */
#include "standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool TakeLine(std::string& pending, std::string& line) {
    const auto feed = pending.find('\n');
    if (feed == std::string::npos) return false;
    line.assign(pending, 0, feed);
    pending.erase(0, feed + 1);
    return true;
}

} // namespace

StandardInput::Result StandardInput::Next(std::string& line, int milliseconds) {
    // One read can bring several lines, so buffered ones go out first, without polling.
    if (TakeLine(m_pending, line)) return kLine;
    if (!m_ended) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, milliseconds) <= 0) return kNothingYet;
        char bytes[4096];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) return kNothingYet;
        if (got <= 0) {
            m_ended = true;
        } else {
            m_pending.append(bytes, static_cast<std::size_t>(got));
        }
        if (TakeLine(m_pending, line)) return kLine;
        if (!m_ended) return kNothingYet;
    }
    // After the end, text without a final newline comes out once as a line; later calls give kEnd.
    if (m_pending.empty()) return kEnd;
    line.swap(m_pending);
    m_pending.clear();
    return kLine;
}
