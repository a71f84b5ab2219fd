#pragma once

#include <string>

/// Lines of standard input, read between frames without waiting for them, so that the console window stays alive
/// while nobody types.
class StandardInput {
public:
    enum Result { kLine, kNothingYet, kEnd };

    /// Waits at most `milliseconds` for a whole line; at the end of the input the last unfinished line still comes.
    Result Next(std::string& line, int milliseconds);

private:
    std::string m_pending;
    bool m_ended = false;
};
