#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/data/parsers/lua_tokenizer.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ZuFileManager;
class ZuOutput;

namespace rtl {

/// A preprocessing run that failed. The message (file, line and reason) was printed on `rtl::g_pError` before it
/// was raised; `what()` is "PreprocessorError: " and that message, for those who report the failure again.
class ZURTL_API PreprocessorError : public ZuException {
public:
    PreprocessorError() = default;
    explicit PreprocessorError(const com::zustring& message) : m_text("PreprocessorError: " + message) {}
    PreprocessorError(const PreprocessorError&) = default;
    ~PreprocessorError() override;

    const char* what() const noexcept override { return m_text.empty() ? ZuException::what() : m_text.c_str(); }

private:
    com::zustring m_text;
};

/// Prepares Lua source with a C-like preprocessor. Lines that begin with '#' are directives: define, undef, include,
/// ifdef, ifndef, else, endif, warning and error. Object-like and function-like macros, with '#' (stringize) and
/// '##' (paste), are expanded in the other lines, and never inside strings or comments; `__FILE__` and `__LINE__`
/// give the current file and line. Comments are removed from the expanded text.
///
///     const rtl::Preprocessor::MacroValues predefined = {{"DESIGN_TIME", "1"}};
///     rtl::Preprocessor preprocessor(fileManager, &predefined);
///     com::zustring lua = preprocessor.PreprocessFile("scripts/level1.lua");
///     for (const auto& name : preprocessor.GetIncludedFiles()) watch(name);
///
/// Every source line gives exactly one output line, so that Lua's line numbers match the source's. Long strings and
/// long comments of every level are left to Lua byte for byte, also over many lines: no line rule holds inside them,
/// so a line in a long string may begin with '#' or blanks or end in a backslash. An included file
/// holds only directives and comments: it contributes macros and conditions, no text. A directive line that belongs
/// to Lua (a length operator that begins a line) is taken for a directive.
///
/// Predefined macros are the caller's: the map must outlive the preprocessor and stay unchanged during a run; the
/// source can test and use them, but not redefine or undefine them. Macros defined by a source do not survive the
/// run. Files are read through the file manager given (not owned).
///
/// Failures: every error (a bad directive or macro use, a malformed string, comment or number, a missing file,
/// nesting beyond `kMaxIncludeLevel` or `kMaxExpansionDepth`, output beyond 64 MiB) is printed on `rtl::g_pError` as
/// "Error!!! File <name> line N: message" (a file that cannot be opened as "Can't load <name>.", followed for an
/// include by the place of its directive) and raised as
/// `PreprocessorError`, or `LuaTokenizerError` for malformed text. Warnings go to `rtl::g_pWarning` in the same form,
/// beginning "Warning!!!", and processing goes on. After an exception the next run starts afresh. One thread.
class ZURTL_API Preprocessor {
public:
    /// Predefined macros: name, then the text it stands for.
    using MacroValues = std::map<com::zustring, com::zustring>;

    /// Includes nest at most this deep below the main text.
    static constexpr int kMaxIncludeLevel = 10;
    /// Macros expand inside the expansion of macros at most this deep; deeper, as with a macro that expands to its
    /// own name, is an error.
    static constexpr int kMaxExpansionDepth = 10;

    /// A macro of the source.
    struct Macro {
        static constexpr std::int32_t kObjectLike = -1;
        /// One parameter that takes the whole text between the parentheses, commas included: `#define ALL(#t) {t}`.
        static constexpr std::int32_t kWholeText = -2;

        /// `kObjectLike`, `kWholeText`, or the number of parameters (0 included).
        std::int32_t count = kObjectLike;
        com::zustring name;
        /// One line of text.
        com::zustring body;
        std::vector<com::zustring> parameters;
    };

    /// `predefined` may be null for none.
    Preprocessor(ZuFileManager* fileManager, const MacroValues* predefined);
    Preprocessor(const Preprocessor&) = default;
    Preprocessor& operator=(const Preprocessor&) = default;
    ~Preprocessor();

    /// Reads the file through the file manager and returns the processed text.
    com::zustring PreprocessFile(const com::zustring& name);
    /// Processes `text`; messages name the file "[string]".
    com::zustring PreprocessString(const com::zustring& text);
    /// The names of the files included by the last run, as written in their directives; the main file is not one.
    [[nodiscard]] std::set<com::zustring> GetIncludedFiles() const { return m_includedFiles; }

private:
    /// Orders names as text, so that lookups need no string of their own.
    struct NameLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept { return a < b; }
    };
    using MacroTable = std::map<com::zustring, Macro, NameLess>;
    /// Parameter names and the arguments of one call.
    using Arguments = std::vector<std::pair<std::string_view, std::string_view>>;

    void ResetRunState();
    com::zustring Run(const char* text);
    /// Reads one logical line into `line`; returns its physical line count, negative for a directive, 0 at the end.
    /// `keptLineEnds` says how many of those lines end inside `line`, in its long strings and comments.
    int GetLine(std::string& line, int& keptLineEnds);
    std::string Preprocess(const char* text);
    void CheckIncludedRun(const std::string& run);
    void HandleDirective(const std::string& line);
    void Define(LuaTokenizer& directive);
    void Undefine(LuaTokenizer& directive);
    void Include(LuaTokenizer& directive);
    void MakeMacro(LuaTokenizer& directive, Macro& macro);
    void GetDefineParams(LuaTokenizer& directive, Macro& macro);
    /// Expands the macros of `text`, in place, pass after pass until a pass expands no macro of the table.
    void ExpandString(std::string& text);
    /// One pass over `text` into `result`; true when it expanded a macro of the table, the first on line
    /// `expandedAt`.
    bool ExpandPass(const std::string& text, std::string& result, std::int32_t& expandedAt);
    /// Appends the expansion of `macro`, whose name `scan` has just read, and reads its arguments.
    void ExpandMacro(const Macro& macro, LuaTokenizer& scan, std::string& out);
    /// These three return how many line ends between the arguments' tokens became blanks.
    int ReadArguments(LuaTokenizer& scan, bool split, const char* endMessage, std::vector<std::string>& fields);
    int GetFields(const Macro& macro, LuaTokenizer& scan, std::vector<std::string>& fields);
    int GetField(LuaTokenizer& scan, std::vector<std::string>& fields);
    void ExpandSubst(const Arguments& arguments, const com::zustring& body, std::string& out);
    [[nodiscard]] bool IsDefined(std::string_view name) const;
    [[nodiscard]] const com::zustring* FindPredefined(std::string_view name) const;
    /// False for a name that no macro can have, judged by its first character.
    [[nodiscard]] bool MayBeMacro(std::string_view name) const noexcept {
        const auto c = static_cast<unsigned char>(name[0]);
        return (m_firstChars[c / 64] >> (c % 64) & 1) != 0;
    }
    void NoteMacroName(std::string_view name) noexcept;
    std::string Load(const com::zustring& name);
    /// Adds the line feeds inside the token that `scan` has just read to the current line.
    void CountInnerLines(const LuaTokenizer& scan) noexcept;
    void CheckLength(const std::string& text) const;
    void Report(ZuOutput& output, const char* opening, const com::zustring& message) const;
    void ParserWarning(const com::zustring& message) const;
    [[noreturn]] void ParserError(const com::zustring& message) const;

    LuaTokenizer m_tokenizer;
    const char* m_lineSource = nullptr;
    com::zustring m_currentFile;
    std::int32_t m_currentLine = 0;
    std::int32_t m_includeLevel = 0;
    std::vector<com::zustring> m_fileStack;
    std::vector<std::int32_t> m_lineStack;
    bool m_active = true;
    std::uint32_t m_condition = 0;
    std::vector<std::uint32_t> m_conditionStack;
    // How many words of the condition stack skip, so that a deep stack needs no walk on every directive.
    std::uint32_t m_skippingOnStack = 0;
    MacroTable m_macros;
    const MacroValues* m_predefined;
    // The predefined names, for lookups without a string of their own; rebuilt for each run.
    std::unordered_map<std::string_view, const com::zustring*> m_predefinedIndex;
    std::set<com::zustring> m_includedFiles;
    ZuFileManager* m_fileManager;
    // The first characters of every predefined and table name, to pass most names by without a lookup.
    std::uint64_t m_firstChars[4] = {};
    // The other half of the two buffers that expansion passes write in turn.
    std::string m_pass;
};

} // namespace rtl
