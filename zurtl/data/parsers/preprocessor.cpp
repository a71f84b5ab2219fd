/*
 * Expands macros, conditions and includes in Lua source, writing line feeds for directives,
 * comments and skipped lines so that the code after them keeps its line number. `Run` calls
 * `Preprocess`, which takes logical lines from `GetLine`, gathers plain ones into a run and
 * expands that run whole before the next directive takes effect. An included file passes through
 * the same loop one level deeper and leaves only its macros and conditions behind. The methods
 * share the line number, the reading position and the condition state, so `Include` saves what the
 * inner file overwrites, and both entry points begin with `ResetRunState`.
 */
#include <zurtl/data/parsers/preprocessor.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/files/streams/file_streams.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace rtl {

namespace {

constexpr const char* kStringSourceName = "[string]";
// Condition word flags.
constexpr std::uint32_t kSkipSection = 1;
// Kept until the matching #endif, so that a second #else can be refused.
constexpr std::uint32_t kElseSeen = 2;
// The most that a run may produce: far beyond any script, yet small enough that a few lines of macros that multiply
// each other cannot take the machine's memory before the expansion depth stops them.
constexpr std::size_t kMaxOutputLength = 64u << 20;
// `Run` turns the output into a `zustring`, so the longest output allowed here must fit into one.
static_assert(kMaxOutputLength <= com::zustring::kMaxLength);
constexpr std::size_t kLoadChunk = 64 * 1024;

// Line ends are not blanks here, so skipping blanks stays within one line.
constexpr bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// The characters at which reading a line stops to look: the line ends, the end of the text and the backslash; in code
// also what may begin a string or a comment, and in a quoted string its quotes.
struct LineStops {
    // The NUL is among the stops, so a loop that runs to the next stop needs no other test for the
    // end of the text.
    bool stops[256] = {};
    constexpr explicit LineStops(std::string_view more) {
        for (const char c : {'\n', '\r', '\0', '\\'}) stops[static_cast<unsigned char>(c)] = true;
        for (const char c : more) stops[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool operator[](char c) const { return stops[static_cast<unsigned char>(c)]; }
};
constexpr LineStops kCommentStops("");
// A '-' or '[' is only a candidate; `GetLine` looks at what follows before it takes it for a
// comment or a long bracket.
constexpr LineStops kCodeStops("\"'[-");
constexpr LineStops kQuotedStops("\"'");

com::zustring ToString(std::string_view text) { return com::zustring(text.data(), text.data() + text.size()); }

void AppendText(std::string& out, const com::zustring& text) { out.append(text.data(), text.length()); }

} // namespace

PreprocessorError::~PreprocessorError() = default;

Preprocessor::Preprocessor(ZuFileManager* fileManager, const MacroValues* predefined)
    : m_predefined(predefined), m_fileManager(fileManager) {}

Preprocessor::~Preprocessor() = default;

com::zustring Preprocessor::PreprocessFile(const com::zustring& name) {
    ResetRunState();
    m_currentFile = name;
    // Held here for the whole run, because the line reader keeps a pointer into it.
    const std::string text = Load(name);
    return Run(text.c_str());
}

com::zustring Preprocessor::PreprocessString(const com::zustring& text) {
    ResetRunState();
    m_currentFile = kStringSourceName;
    return Run(text.c_str());
}

// A run that ended in an exception leaves its conditions, include level and stacks as they were,
// so everything is cleared before a run and not after it.
void Preprocessor::ResetRunState() {
    m_active = true;
    m_condition = 0;
    m_conditionStack.clear();
    m_skippingOnStack = 0;
    m_macros.clear();
    m_includedFiles.clear();
    m_includeLevel = 0;
    m_fileStack.clear();
    m_lineStack.clear();
    m_currentLine = 0;
    std::fill(std::begin(m_firstChars), std::end(m_firstChars), 0);
    m_predefinedIndex.clear();
    // Both names begin with an underscore, and the filter looks at the first character only.
    NoteMacroName("__FILE__"); // and __LINE__
    if (!m_predefined) return;
    for (const auto& [name, value] : *m_predefined) {
        // The index holds views of the names and addresses of the values, so the caller's table
        // must stay unchanged during the run.
        m_predefinedIndex.emplace(std::string_view(name), &value);
        NoteMacroName(name);
    }
}

// A `PreprocessorError` passes through untouched, since it was reported where it was raised; only
// tokenizer errors still need a report.
com::zustring Preprocessor::Run(const char* text) {
    try {
        const std::string output = Preprocess(text);
        return ToString(output);
    } catch (const LuaTokenizerError& error) {
        // The tokenizer knows no file or line; the preprocessor stands where it failed.
        Report(*g_pError, "Error!!! File <", error.Describe());
        throw;
    }
}

// The line rules (leading blanks, directives, continuations) hold outside long brackets only: a long string or
// comment is copied byte for byte, its line ends with it, and the logical line goes on after its closing bracket.
int Preprocessor::GetLine(std::string& line, int& keptLineEnds) {
    // Returns how many lines were consumed, negative for a directive and 0 at the end of the text.
    // A #define continued over one more line gives -2; code with a long string holding two line
    // ends gives 3, with `keptLineEnds` 2.
    line.clear();
    keptLineEnds = 0;
    const char* p = m_lineSource;
    while (IsBlank(*p)) ++p;
    // Blanks alone before the end of the text are no line; an empty line that has a line end still
    // counts 1.
    if (*p == '\0') {
        m_lineSource = p;
        return 0;
    }
    // The '#' must be the first character after the blanks. It is left out of `line`, which then
    // begins with the directive's name.
    const bool directive = *p == '#';
    if (directive) {
        ++p;
        while (IsBlank(*p)) ++p;
    }
    // Directives are one line each, read as they stand; only code has strings and comments to follow.
    bool comment = directive;
    // The quote that is open, or 0. It lasts over a continuation, but a plain line end finishes
    // the logical line even inside quotes.
    char quote = 0;
    int count = 1;
    for (;;) {
        const char* start = p;
        // The comment state wins, so quotes and brackets in a comment or directive are copied like
        // other text.
        const LineStops& stops = comment ? kCommentStops : quote ? kQuotedStops : kCodeStops;
        while (!stops[*p]) ++p;
        line.append(start, p);
        const char c = *p;
        if (c == '\n' || c == '\r' || c == '\0') break;
        if (c == '\\') {
            // Blanks between the backslash and the line end do not spoil a continuation.
            const char* after = p + 1;
            while (IsBlank(*after)) ++after;
            if (*after == '\n' || *after == '\r') {
                // A continuation: the line end goes, and the next physical line carries on this one.
                p = after + 1;
                // "\r\n" is one line end; taking only the first half would end the logical line at
                // the second.
                if (*after == '\r' && *p == '\n') ++p;
                ++count;
                continue;
            }
            if (p[1] == '\0') { // a last backslash is dropped
                ++p;
                break;
            }
            // Copied together with the character behind it, so that an escaped quote does not
            // close the string.
            line.append(p, 2);
            p += 2;
            continue;
        }
        // With a quote open, only a quote character can get here. One of the other sort is copied
        // and changes nothing: in "it's" the apostrophe opens no string.
        if (quote || c == '"' || c == '\'') {
            if (!quote)
                quote = c;
            else if (c == quote)
                quote = 0;
            line += c;
            ++p;
            continue;
        }
        // Looks behind a "--" for the bracket, so that a long comment is taken whole like a long
        // string, its dashes included.
        const char* bracket = c == '-' && p[1] == '-' ? p + 2 : p;
        const int level = internal::LongBracketLevel(bracket);
        if (level < 0) {
            if (bracket != p) comment = true; // a line comment: no string or bracket starts in it
            // No long bracket opens here: a single '-' or '[' is one character of code, "--" is
            // two and begins a line comment.
            line.append(p, bracket == p ? 1 : 2);
            p = bracket == p ? p + 1 : bracket;
            continue;
        }
        // Unclosed, it runs to the end of the text, where the tokenizer reports it.
        const char* end = internal::SkipLongBracket(bracket, level);
        if (!end) end = bracket + std::strlen(bracket);
        const std::string_view inside(p, static_cast<std::size_t>(end - p));
        line += inside;
        // Counted apart as well, because these line ends are already in `line` and must not be
        // written a second time.
        keptLineEnds += internal::CountLineEnds(inside);
        p = end;
    }
    // Takes "\r\n", "\r" or "\n" as one line end; at the end of the text neither test applies.
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
    m_lineSource = p;
    count += keptLineEnds;
    return directive ? -count : count;
}

std::string Preprocessor::Preprocess(const char* text) {
    if (m_includeLevel > kMaxIncludeLevel) ParserError("Maximum include level.");
    m_lineSource = text;
    m_currentLine = 0;
    std::string output;
    // An included file returns an empty string, so only the outermost text reserves space.
    if (m_includeLevel == 0) output.reserve(std::strlen(text) + std::strlen(text) / 8);
    // Plain lines are collected because a macro call may span several of them. The run is expanded
    // at the next directive, so it sees the macros as they stood before it.
    std::string run, line;
    std::int32_t runFirstLine = 0;
    for (;;) {
        int keptLineEnds = 0;
        const int count = GetLine(line, keptLineEnds);
        if (count > 0) {
            if (run.empty()) runFirstLine = m_currentLine;
            int lineFeeds = count;
            // In an included file the text is kept even in a skipped section, so the rule about
            // plain text applies there too.
            if (m_active || m_includeLevel > 0) {
                run += line;
                // With 3 lines consumed and 2 line ends already in the text, one is added. When
                // the text is dropped, all 3 are.
                lineFeeds -= keptLineEnds;
            }
            run.append(static_cast<std::size_t>(lineFeeds), '\n');
            m_currentLine += count;
            continue;
        }
        if (!run.empty()) {
            const std::int32_t runEnd = m_currentLine;
            // The scans below count lines themselves from the start of the run, so that errors
            // name the right line; the saved value is put back afterwards.
            m_currentLine = runFirstLine;
            if (m_includeLevel == 0) {
                ExpandString(run);
                // The first run is handed over by exchanging buffers, without a copy.
                if (output.empty())
                    output.swap(run);
                else
                    output += run;
                CheckLength(output);
            } else {
                CheckIncludedRun(run);
            }
            m_currentLine = runEnd;
            run.clear();
        }
        if (count == 0) break;
        const int lines = -count;
        // A directive leaves only its line feeds, one for each physical line, so that the lines
        // after it do not move.
        if (m_includeLevel == 0) output.append(static_cast<std::size_t>(lines), '\n');
        HandleDirective(line);
        // Advanced after the directive is handled, so its messages name its first line.
        m_currentLine += lines;
    }
    // Tested at the outermost level only: the condition stack is shared, so an included file may
    // open a condition that the including file closes.
    if (m_includeLevel == 0 && !m_conditionStack.empty()) ParserError("Unexpected end of file, expected #endif.");
    return output;
}

// An included file gives only definitions: its plain lines may hold comments and nothing else.
void Preprocessor::CheckIncludedRun(const std::string& run) {
    LuaTokenizer scan(run.c_str());
    for (;;) {
        switch (scan.Next()) {
            case LuaTokenizer::kEnd:
                return;
            case LuaTokenizer::kLineFeed:
                // Counted so that the error below names the offending line and not the start of
                // the run.
                ++m_currentLine;
                break;
            case LuaTokenizer::kLineComment:
                break;
            case LuaTokenizer::kLongComment:
                CountInnerLines(scan);
                break;
            default:
                ParserError("Plain text in includes.");
        }
    }
}

void Preprocessor::HandleDirective(const std::string& line) {
    // Nested directives share this tokenizer: the lines of an included file point it at other
    // text, so `Include` reads its operand before it descends.
    LuaTokenizer& scan = m_tokenizer;
    scan.Set(line.c_str());
    const std::string_view name = scan.Next() == LuaTokenizer::kName ? scan.TokenView() : std::string_view();
    // In a skipped section these names fall through to the end of the chain and are ignored, while
    // conditions are still followed to keep each #endif matched.
    if (m_active) {
        if (name == "define") return Define(scan);
        if (name == "undef") return Undefine(scan);
        if (name == "warning") return ParserWarning(scan.GetStringContent());
        // `ParserError` throws, so nothing below runs after an #error.
        if (name == "error") ParserError(scan.GetStringContent());
        if (name == "include") return Include(scan);
    }
    if (name == "ifdef" || name == "ifndef") {
        m_conditionStack.push_back(m_condition);
        // Counts the enclosing sections that are skipped, which saves a walk over the stack when
        // `m_active` is worked out.
        if (m_condition & kSkipSection) ++m_skippingOnStack;
        const bool defined = IsDefined(scan.Next() == LuaTokenizer::kName ? scan.TokenView() : std::string_view());
        // The section is skipped when the two sides agree: #ifndef with a defined name (true,
        // true) or #ifdef with an undefined one (false, false).
        m_condition = defined == (name == "ifndef") ? kSkipSection : 0;
    } else if (name == "else") {
        if (m_conditionStack.empty()) ParserError("#else without corresponding #if<...>.");
        if (m_condition & kElseSeen) ParserError("#else after #else.");
        // Marks the #else and flips the skip flag: 1 becomes 3 and then 2, so the section is read;
        // 0 becomes 2 and then 3, so it is skipped.
        m_condition = (m_condition | kElseSeen) ^ kSkipSection;
    } else if (name == "endif") {
        if (m_conditionStack.empty()) ParserError("#endif without corresponding #if<...>.");
        m_condition = m_conditionStack.back();
        m_conditionStack.pop_back();
        // Undoes the increment made when this word was pushed.
        if (m_condition & kSkipSection) --m_skippingOnStack;
    } else {
        return; // not a directive: ignored, in every state
    }
    // Both parts are needed: a condition that holds inside a skipped section must stay inactive.
    m_active = !(m_condition & kSkipSection) && m_skippingOnStack == 0;
}

void Preprocessor::Define(LuaTokenizer& directive) {
    Macro macro;
    MakeMacro(directive, macro);
    // Taken before `macro` is moved from, since the name is still needed as the key and for the
    // messages.
    const com::zustring name = macro.name;
    if (FindPredefined(name)) ParserError("System macro '" + name + "' can not be redefined.");
    // The mark stays after an #undef; that costs one lookup in vain and changes no result.
    NoteMacroName(name);
    const auto found = m_macros.find(std::string_view(name));
    if (found == m_macros.end()) {
        m_macros.emplace(name, std::move(macro));
        return;
    }
    // A redefinition only warns, and the new macro replaces the old one.
    ParserWarning("Macro '" + name + "' redefinition.");
    found->second = std::move(macro);
}

void Preprocessor::Undefine(LuaTokenizer& directive) {
    const com::zustring name = directive.GetName();
    if (FindPredefined(name)) ParserError("System macro '" + name + "' can not be undefined.");
    const auto found = m_macros.find(std::string_view(name));
    // Undefining an unknown name is a warning, and the run goes on.
    if (found == m_macros.end()) return ParserWarning("Macro '" + name + "' not defined, #undef ignored.");
    m_macros.erase(found);
}

void Preprocessor::Include(LuaTokenizer& directive) {
    // Checked here, in the including file, so that the message names the line that includes one file too many.
    if (m_includeLevel >= kMaxIncludeLevel) ParserError("Maximum include level.");
    const char* const lineSource = m_lineSource;
    // Raised before loading, so that `Load` knows a failure belongs to an include and names the
    // line that asked for it.
    ++m_includeLevel;
    const com::zustring name = directive.GetStringContent();
    // Must live until the nested `Preprocess` returns, which reads it through a pointer.
    const std::string text = Load(name);
    m_fileStack.push_back(m_currentFile);
    // If the included text throws, nothing is popped here; `ResetRunState` clears both stacks
    // before the next run.
    m_lineStack.push_back(m_currentLine);
    m_currentFile = name;
    Preprocess(text.c_str()); // an included file gives macros and conditions only
    m_includedFiles.insert(name);
    m_currentFile = m_fileStack.back();
    m_fileStack.pop_back();
    m_currentLine = m_lineStack.back();
    m_lineStack.pop_back();
    // The nested call left the reading position in its own text; the outer loop goes on behind the
    // #include line.
    m_lineSource = lineSource;
    --m_includeLevel;
}

void Preprocessor::MakeMacro(LuaTokenizer& directive, Macro& macro) {
    macro.name = directive.GetName();
    if (macro.name.empty()) ParserError("Expected identifier.");
    const LuaTokenizer::Kind next = directive.Peek();
    // A blank after the name decides: "A (x)" is a plain macro with the body "(x)", "A(x)" one
    // with a parameter. `Peek` consumed nothing, so the body or the bracket is still to be read.
    if (directive.HasLeadingBlanks() || next == LuaTokenizer::kEnd) {
        macro.count = Macro::kObjectLike;
    } else {
        if (next != LuaTokenizer::kOpenParen) ParserError("Expected '(' or ' '.");
        // Takes the bracket that `Peek` gave back; `GetDefineParams` starts behind it.
        directive.Next();
        GetDefineParams(directive, macro);
    }
    // The body: the rest of the line, up to a line comment, without the blanks around it.
    directive.SkipBlanks();
    const char* const start = directive.GetPosition();
    for (;;) {
        const LuaTokenizer::Kind kind = directive.Next();
        if (kind == LuaTokenizer::kEnd || kind == LuaTokenizer::kLineComment) break;
        if (kind == LuaTokenizer::kLongComment) ParserError("Unexpected multiline comment.");
    }
    // The run start of the last token lies before its blanks, so "1 + 2  -- sum" gives "1 + 2". A
    // macro with nothing after its name gets an empty body.
    macro.body = com::zustring(start, std::max(start, directive.GetRunStart()));
}

void Preprocessor::GetDefineParams(LuaTokenizer& directive, Macro& macro) {
    LuaTokenizer::Kind kind = directive.Next();
    if (kind == LuaTokenizer::kCloseParen) {
        // A macro with empty brackets differs from a plain one: its uses must have brackets too.
        macro.count = 0;
        return;
    }
    // "(#x)" declares one parameter that receives the whole text between the brackets, commas
    // included.
    if (kind == LuaTokenizer::kHash) {
        const com::zustring parameter = directive.GetName();
        if (parameter.empty()) ParserError("Expected identifier.");
        if (directive.Next() != LuaTokenizer::kCloseParen) ParserError("Expected ')'.");
        macro.count = Macro::kWholeText;
        macro.parameters.push_back(parameter);
        return;
    }
    for (;;) {
        // Tested again after each comma, so "(a,)" is refused.
        if (kind != LuaTokenizer::kName) ParserError("Expected identifier.");
        macro.parameters.push_back(directive.GetTokenText());
        kind = directive.Next();
        if (kind == LuaTokenizer::kCloseParen) break;
        if (kind != LuaTokenizer::kComma) ParserError("Expected ',' or ')'.");
        kind = directive.Next();
    }
    macro.count = static_cast<std::int32_t>(macro.parameters.size());
}

// Repeats whole passes until one expands no macro. With A standing for B and B for 1, the passes
// give "B", then "1", and a third finds nothing. A macro that yields its own name never settles
// and ends at the depth limit.
void Preprocessor::ExpandString(std::string& text) {
    const std::int32_t firstLine = m_currentLine;
    for (int depth = 0;; ++depth) {
        // Each pass reads the text from its beginning and must count lines from there.
        m_currentLine = firstLine;
        m_pass.clear();
        std::int32_t expandedAt = 0;
        const bool expanded = ExpandPass(text, m_pass, expandedAt);
        // The exchange keeps both buffers, so later passes can reuse their memory.
        text.swap(m_pass);
        if (!expanded) return;
        if (depth == kMaxExpansionDepth) {
            // Names the line of the first macro expanded in the last pass, not the end of the
            // text.
            m_currentLine = expandedAt;
            ParserError("Maximum macro-inside-macro level.");
        }
    }
}

bool Preprocessor::ExpandPass(const std::string& text, std::string& result, std::int32_t& expandedAt) {
    LuaTokenizer scan(text.c_str());
    result.reserve(text.size() + text.size() / 8);
    bool expanded = false;
    // Tokens that stay as they are reach the result in spans, copied when something else must be written.
    const char* verbatim = text.c_str();
    const auto flushTo = [&](const char* end) { result.append(verbatim, end); };
    for (;;) {
        switch (scan.Next()) {
            case LuaTokenizer::kEnd:
                flushTo(scan.GetPosition());
                return expanded;
            case LuaTokenizer::kLineFeed:
                ++m_currentLine;
                break;
            case LuaTokenizer::kLineComment:
            case LuaTokenizer::kLongComment:
                // The pending span ends before the comment's blanks, because the output form
                // writes its own blank for them.
                flushTo(scan.GetRunStart());
                scan.AppendOutputForm(result);
                CountInnerLines(scan);
                verbatim = scan.GetPosition();
                break;
            case LuaTokenizer::kDoubleQuoted:
            case LuaTokenizer::kSingleQuoted:
            case LuaTokenizer::kLongString:
                // A string stays in the pending span, so names inside it are not expanded.
                CountInnerLines(scan);
                break;
            case LuaTokenizer::kName: {
                const std::string_view name = scan.TokenView();
                // A cheap test by first character that spares most ordinary names the lookups
                // below.
                if (!MayBeMacro(name)) break;
                if (name == "__FILE__") {
                    flushTo(scan.GetTokenStart());
                    result += '"';
                    AppendText(result, m_currentFile);
                    result += '"';
                } else if (name == "__LINE__") {
                    flushTo(scan.GetTokenStart());
                    // `m_currentLine` counts from 0, the line shown from 1.
                    AppendText(result, com::fmt("%d", m_currentLine + 1));
                } else if (const com::zustring* value = FindPredefined(name)) {
                    flushTo(scan.GetTokenStart());
                    // Does not set `expanded`, so a predefined value alone causes no further pass.
                    AppendText(result, *value);
                } else if (const auto found = m_macros.find(name); found != m_macros.end()) {
                    if (!expanded) expandedAt = m_currentLine;
                    expanded = true;
                    flushTo(scan.GetTokenStart());
                    // Also reads the arguments from `scan`, so the position afterwards lies behind
                    // the whole call.
                    ExpandMacro(found->second, scan, result);
                    // Tested after each expansion, so that a pass which multiplies text stops in
                    // the middle and not when it is done.
                    CheckLength(result);
                } else {
                    // Leaves the switch without touching `verbatim`, so the name stays part of the
                    // pending span.
                    break;
                }
                verbatim = scan.GetPosition();
                break;
            }
            default:
                break;
        }
    }
}

void Preprocessor::ExpandMacro(const Macro& macro, LuaTokenizer& scan, std::string& out) {
    // Reads no arguments: a bracket after the name stays in the text as it was.
    if (macro.count == Macro::kObjectLike) return AppendText(out, macro.body);
    // Owns the argument text. `arguments` only holds views into it and into the macro's
    // parameters, so neither may change until the substitution is done.
    std::vector<std::string> fields;
    const int joinedLines = macro.count == Macro::kWholeText ? GetField(scan, fields) : GetFields(macro, scan, fields);
    Arguments arguments;
    for (std::size_t i = 0; i < macro.parameters.size() && i < fields.size(); ++i)
        arguments.emplace_back(std::string_view(macro.parameters[i]), std::string_view(fields[i]));
    // Arguments go in as written; macros inside them are expanded by the next pass.
    ExpandSubst(arguments, macro.body, out);
    // The arguments' line ends became blanks; they follow the expansion, so that the line count stays.
    out.append(static_cast<std::size_t>(joinedLines), '\n');
}

// Reads the bracketed arguments of a call from `scan`, which stands on the macro's name. With `split`, each comma at
// the outer level ends an argument; without, the whole text is one argument. The line ends between tokens become
// blanks, and their number is returned; those inside long strings stay.
int Preprocessor::ReadArguments(LuaTokenizer& scan, bool split, const char* endMessage,
                                std::vector<std::string>& fields) {
    // Blanks before the bracket are allowed, a line feed is not: it would be the next token.
    if (scan.Next() != LuaTokenizer::kOpenParen) ParserError("Expected '('.");
    scan.SkipBlanks();
    const char* start = scan.GetPosition();
    // Where the line feeds of the current argument lie, so that only those between tokens become
    // blanks and those inside strings stay.
    std::vector<const char*> lineFeeds;
    int joined = 0;
    const auto addField = [&](const char* end) {
        std::string& field = fields.emplace_back(start, end);
        for (const char* lineFeed : lineFeeds)
            if (lineFeed < end) field[static_cast<std::size_t>(lineFeed - start)] = ' ';
        lineFeeds.clear();
    };
    // The open brackets, innermost last. It is never empty while the loop runs, because closing
    // the first one returns, so `back()` always has an element.
    std::vector<char> open{'('};
    for (;;) {
        switch (scan.Next()) {
            case LuaTokenizer::kEnd:
                // Throws, so control does not reach the next case.
                ParserError(endMessage);
            case LuaTokenizer::kLineFeed:
                ++m_currentLine;
                ++joined;
                lineFeeds.push_back(scan.GetTokenStart());
                break;
            case LuaTokenizer::kLongComment:
            case LuaTokenizer::kDoubleQuoted:
            case LuaTokenizer::kSingleQuoted:
            case LuaTokenizer::kLongString:
                // These line ends stay in the argument's text, so they move the line number but
                // are not added to `joined`.
                CountInnerLines(scan);
                break;
            case LuaTokenizer::kOpenParen:
                open.push_back('(');
                break;
            case LuaTokenizer::kOpenBrace:
                open.push_back('{');
                break;
            case LuaTokenizer::kCloseBrace:
                if (open.back() != '{') ParserError("Unexpected '}'.");
                open.pop_back();
                break;
            case LuaTokenizer::kCloseParen:
                if (open.back() != '(') ParserError("Unexpected ')'.");
                open.pop_back();
                if (!open.empty()) break;
                // The run start leaves out the blanks before the bracket. With `split`, nothing
                // after the last separator adds no field: "F()" gives none and "F(a,)" gives one.
                // Without it "F()" gives one empty field.
                if (!split || scan.GetRunStart() != start) addField(scan.GetRunStart());
                return joined;
            case LuaTokenizer::kComma:
                // Commas inside inner brackets belong to the argument: "F(g(a, b), {c, d})" has
                // two.
                if (!split || open.size() != 1) break;
                addField(scan.GetRunStart());
                scan.SkipBlanks();
                start = scan.GetPosition();
                break;
            default:
                break;
        }
    }
}

int Preprocessor::GetFields(const Macro& macro, LuaTokenizer& scan, std::vector<std::string>& fields) {
    const int joined = ReadArguments(scan, true, "Unexpected end of line.", fields);
    // An object-like or whole-text macro does not come here, so `count` is a real number of
    // parameters and not a marker.
    if (fields.size() != static_cast<std::size_t>(macro.count))
        ParserError("Macro <" + macro.name + "> used with wrong number of arguments.");
    return joined;
}

int Preprocessor::GetField(LuaTokenizer& scan, std::vector<std::string>& fields) {
    return ReadArguments(scan, false, "Unexpected end of file.", fields);
}

void Preprocessor::ExpandSubst(const Arguments& arguments, const com::zustring& body, std::string& out) {
    // Gives back the very view it was passed when no parameter has that name; the caller
    // recognises this by the unchanged data pointer.
    const auto argumentOf = [&](std::string_view name) {
        for (const auto& [parameter, argument] : arguments)
            if (parameter == name) return argument;
        return name;
    };
    LuaTokenizer scan(body.c_str());
    const char* verbatim = body.c_str();
    for (;;) {
        switch (scan.Next()) {
            case LuaTokenizer::kEnd:
                out.append(verbatim, scan.GetPosition());
                return;
            case LuaTokenizer::kHashHash: // pastes: the blanks on both sides go
                out.append(verbatim, scan.GetRunStart());
                // With x given as foo, "x ## _1" becomes "foo_1". The next token is scanned as
                // usual, so a parameter on the right is replaced too.
                scan.SkipBlanks();
                verbatim = scan.GetPosition();
                break;
            case LuaTokenizer::kHash: {
                out.append(verbatim, scan.GetRunStart());
                if (scan.Next() != LuaTokenizer::kName) ParserError("Expected identifier.");
                // Blanks between the '#' and the name are kept and stand before the opening quote;
                // those before the '#' were left out above.
                out.append(scan.GetRunStart(), scan.GetTokenStart());
                out += '"';
                // A name that is no parameter is quoted as it stands.
                out += argumentOf(scan.TokenView());
                out += '"';
                verbatim = scan.GetPosition();
                break;
            }
            case LuaTokenizer::kName: {
                const std::string_view name = scan.TokenView();
                const std::string_view argument = argumentOf(name);
                if (argument.data() == name.data()) break;
                out.append(verbatim, scan.GetTokenStart());
                out += argument;
                verbatim = scan.GetPosition();
                break;
            }
            case LuaTokenizer::kLineComment:
            case LuaTokenizer::kLongComment:
                out.append(verbatim, scan.GetRunStart());
                scan.AppendOutputForm(out);
                verbatim = scan.GetPosition();
                break;
            default:
                break;
        }
    }
}

bool Preprocessor::IsDefined(std::string_view name) const {
    return FindPredefined(name) || m_macros.find(name) != m_macros.end();
}

// Null when the name is not predefined. The pointer leads into the caller's table.
const com::zustring* Preprocessor::FindPredefined(std::string_view name) const {
    const auto found = m_predefinedIndex.find(name);
    return found == m_predefinedIndex.end() ? nullptr : found->second;
}

void Preprocessor::NoteMacroName(std::string_view name) noexcept {
    if (name.empty()) return;
    const auto c = static_cast<unsigned char>(name[0]);
    // One bit for each possible first character: the underscore is 95, so it sets bit 31 of word
    // 1.
    m_firstChars[c / 64] |= std::uint64_t{1} << (c % 64);
}

std::string Preprocessor::Load(const com::zustring& name) {
    std::string text;
    // Kept apart from the text, because an empty file that opens counts as loaded.
    bool loaded = false;
    if (m_fileManager) {
        io::basic_ifstream<char> in(m_fileManager, name, io::StreamModes::kRead, io::kShareRead,
                                    io::kDispositionFromMode);
        if (in.is_open()) {
            char buffer[kLoadChunk];
            // Reads until a call delivers nothing; a short block is appended at its true length.
            for (std::streamsize got; (got = in.rdbuf()->sgetn(buffer, sizeof buffer)) > 0;)
                text.append(buffer, static_cast<std::size_t>(got));
            loaded = true;
        }
    }
    if (loaded) return text;
    const com::zustring message = "Can't load <" + name + ">.";
    *g_pError << message << "\n";
    // An include also names the line that asked for it.
    if (m_includeLevel > 0) ParserError("Included file not loaded.");
    // Reached for the outermost file only, since `ParserError` throws for an include.
    throw PreprocessorError(message);
}

void Preprocessor::CountInnerLines(const LuaTokenizer& scan) noexcept {
    // Only line ends inside the token count; the one after it comes as a token of its own.
    m_currentLine += internal::CountLineEnds(scan.TokenView());
}

void Preprocessor::CheckLength(const std::string& text) const {
    // Applied both to the collected output and to the result of a single pass.
    if (text.size() > kMaxOutputLength) ParserError("Expanded text too long.");
}

void Preprocessor::Report(ZuOutput& output, const char* opening, const com::zustring& message) const {
    output << opening << m_currentFile << "> line " << m_currentLine + 1 << ": " << message << "\n";
}

void Preprocessor::ParserWarning(const com::zustring& message) const {
    Report(*g_pWarning, "Warning!!! File <", message);
}

void Preprocessor::ParserError(const com::zustring& message) const {
    // Always ends in a throw, which callers rely on: code after a call to this runs only when the
    // check has passed.
    Report(*g_pError, "Error!!! File <", message);
    throw PreprocessorError(
        com::fmt("File <%s> line %d: %s", m_currentFile.c_str(), m_currentLine + 1, message.c_str()));
}

} // namespace rtl
