#include <zurtl/console/commands/tokenizer.h>

#include <zurtl/data/parsers/parser.h>

#include <algorithm>
#include <cstring>

namespace {

// Command lines: delimiters are separators, '#' is an ordinary character, "//" and "/*" begin comments.
constexpr unsigned kCommandLineMode = ZuParser::kSkipDelimiters | ZuParser::kNoHashComments;

} // namespace

void ZuTokenizer::Restart(const char* text) {
    m_argc = 0;
    ZuParser parser(text ? text : "", kCommandLineMode, nullptr);
    int used = 0;
    for (;;) {
        const char* token = parser.GetToken();
        if (parser.IsEnd()) break;
        if (m_argc == kMaxTokens || used >= kBufferSize) break;
        const int length = static_cast<int>(std::strlen(token));
        const int copied = std::min(length, kBufferSize - used - 1);
        char* slot = m_buffer + used;
        std::memcpy(slot, token, static_cast<std::size_t>(copied));
        slot[copied] = '\0';
        m_argv[m_argc++] = slot;
        used += length + 1;
    }
}

const char* ZuTokenizer::operator[](unsigned index) const {
    return index < static_cast<unsigned>(m_argc) ? m_argv[index] : "";
}
