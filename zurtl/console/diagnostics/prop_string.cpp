#include <zurtl/console/diagnostics/prop_string.h>

#include <zurtl/core/text/global_outputs.h>

#include <string>
#include <string_view>

namespace PropString {
namespace {

constexpr char kLineEnd = '\n';
constexpr char kAssign = '=';
constexpr std::size_t kNone = std::string_view::npos;

constexpr char kZeroByte = '\0';

// Refuses, on the error output, a key or value that would break the line structure: an '=' or a line feed, or a
// zero byte, which would end the text for every reader that takes it as terminated. A key must also not be empty,
// or its line could never be found again.
bool IsAccepted(std::string_view part, bool isKey) {
    const bool breaks = part.find(kAssign) != kNone || part.find(kLineEnd) != kNone || part.find(kZeroByte) != kNone;
    if (!breaks && !(isKey && part.empty())) return true;
    *rtl::g_pError << "Invalid key or value passed to Property String: " << std::string(part).c_str() << endl;
    return false;
}

// Keeps every byte, where a copy through c_str() would stop at the first zero.
com::zustring ToZuString(std::string_view text) { return {text.data(), text.data() + text.size()}; }

// The start of the first line that holds this key, or `kNone`.
std::size_t FindLine(std::string_view text, std::string_view key) {
    if (key.empty()) return kNone;
    for (std::size_t line = 0; line < text.size();) {
        if (text.compare(line, key.size(), key) == 0 && line + key.size() < text.size() &&
            text[line + key.size()] == kAssign)
            return line;
        const std::size_t end = text.find(kLineEnd, line);
        if (end == kNone) break;
        line = end + 1;
    }
    return kNone;
}

std::string_view View(const com::zustring& text) { return {text.c_str(), text.length()}; }

} // namespace

int FirstKey(const char* text) { return text == nullptr ? -1 : 0; }

int NextKey(const char* text, int position) {
    if (text == nullptr || position < 0) return -1;
    const std::string_view view(text);
    const std::size_t end = view.find(kLineEnd, static_cast<std::size_t>(position));
    if (end == kNone || end + 1 >= view.size()) return -1;
    return static_cast<int>(end + 1);
}

com::zustring Get(const char* text, const char* key) {
    // An empty key finds nothing, without a word: only `Set` must refuse it.
    if (text == nullptr || key == nullptr || !IsAccepted(key, false)) return EMPTY_STRING;
    const std::string_view view(text);
    const std::size_t line = FindLine(view, key);
    if (line == kNone) return EMPTY_STRING;
    const std::size_t valueStart = line + std::string_view(key).size() + 1;
    const std::size_t valueEnd = view.find(kLineEnd, valueStart);
    return ToZuString(view.substr(valueStart, valueEnd - valueStart));
}

void Set(com::zustring& text, const com::zustring& key, const com::zustring& value) {
    if (!IsAccepted(View(key), true) || !IsAccepted(View(value), false)) return;
    Remove(text, key);
    std::string result(View(text));
    if (!result.empty()) result += kLineEnd;
    result += std::string(View(key)) + kAssign + std::string(View(value));
    text = ToZuString(result);
}

void Remove(com::zustring& text, const com::zustring& key) {
    const std::string_view view = View(text);
    const std::size_t line = FindLine(view, View(key));
    if (line == kNone) return;
    const std::size_t end = view.find(kLineEnd, line);
    std::string result(view.substr(0, line));
    if (end != kNone) result += view.substr(end + 1);
    text = ToZuString(result);
}

std::pair<com::zustring, com::zustring> PairAtPos(const char* text, int position) {
    if (text == nullptr || position < 0) return {};
    const std::string_view view(text);
    if (static_cast<std::size_t>(position) > view.size()) return {};
    const std::string_view rest = view.substr(static_cast<std::size_t>(position));
    const std::string_view line = rest.substr(0, rest.find(kLineEnd));
    const std::size_t assign = line.find(kAssign);
    const std::string key(line.substr(0, assign));
    const std::string value(assign == kNone ? std::string_view() : line.substr(assign + 1));
    return {com::zustring(key.c_str()), com::zustring(value.c_str())};
}

} // namespace PropString
