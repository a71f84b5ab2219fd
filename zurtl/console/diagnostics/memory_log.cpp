#include <zurtl/console/diagnostics/memory_log.h>

#include <algorithm>
#include <string>

namespace rtl {
namespace {

constexpr int kTagMargin = 4;      // after the longest tag, when the width is chosen
constexpr std::size_t kMinGap = 2; // after a tag that fills the width

bool IsShown(const Log::Entry& entry, int maxLevel) { return maxLevel < 0 || entry.level <= maxLevel; }

// Every byte of the text, a zero byte included, where a copy through c_str() would stop at the first zero.
com::zustring WholeText(const std::string& text) { return {text.data(), text.data() + text.size()}; }

} // namespace

void Log::Entry::Clear() {
    tag.clear();
    text.clear();
    level = 0;
}

std::ostream& Log::operator()(const com::zustring& tag, int level) {
    End();
    m_current.tag = tag;
    m_current.level = level;
    return m_stream;
}

void Log::End() {
    if (!m_current.tag.empty()) {
        m_current.text = WholeText(m_stream.str());
        m_entries.push_back(m_current);
    }
    ResetCurrent();
}

void Log::Clear() {
    ResetCurrent();
    m_entries.clear();
}

void Log::ResetCurrent() {
    m_current.Clear();
    m_stream.str(std::string());
    m_stream.clear();
}

com::zustring Log::Format(int maxLevel, int width, int indent) {
    End();
    if (width < 1) {
        std::size_t longest = 0;
        for (const Entry& entry : m_entries)
            if (IsShown(entry, maxLevel)) longest = std::max<std::size_t>(longest, entry.tag.length());
        width = static_cast<int>(longest) + kTagMargin;
    }
    std::string text;
    const std::string margin(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    for (const Entry& entry : m_entries) {
        if (!IsShown(entry, maxLevel)) continue;
        const std::size_t tagLength = entry.tag.length();
        const auto columns = static_cast<std::size_t>(width);
        text += margin;
        text.append(entry.tag.c_str(), tagLength);
        text.append(tagLength >= columns ? kMinGap : columns - tagLength, ' ');
        text.append(entry.text.c_str(), entry.text.length());
        text += '\n';
    }
    return WholeText(text);
}

} // namespace rtl
