#pragma once

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/zustring.h>

#include <iosfwd>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class ZuPartialMatch;
class ZuTokenizer;

namespace rtl {

/// The process-wide table of console variables: made by its first use (the first handle declared at load, say),
/// destroyed at unload, when every handle and subscriber still alive is let go. Names compare without regard to
/// case. Values set for names not declared yet wait here and are taken by an archived variable's declaration.
/// Used by the host's thread only.
///
///     rtl::BBVarRegistry::Instance().SetValue("r_gamma", "1.2");   // kFail when r_gamma is not declared
class ZURTL_API BBVarRegistry {
public:
    static BBVarRegistry& Instance();

    BBVarRegistry(const BBVarRegistry&) = delete;
    BBVarRegistry& operator=(const BBVarRegistry&) = delete;

    /// The variable of that name, or null.
    [[nodiscard]] ZuBBMasterVar* Find(const com::zustring& name) const;
    /// Declares a variable; a name declared before keeps its first declaration. An archived variable takes a value
    /// that waits for it; handles waiting for the name bind to it.
    void Declare(const com::zustring& name, const com::zustring& defaultValue, unsigned flags,
                 const com::zustring& description);
    void Declare(const com::zustring& name, const com::zustring& defaultValue, const com::zustring& flagLetters,
                 const com::zustring& description);
    /// Binds the handle to the variable of that name, or lets it wait for the declaration.
    void Attach(const com::zustring& name, ZuBBVar& handle);
    /// Unbinds the handle, or takes it off the waiting list.
    void Detach(ZuBBVar& handle);

    /// The value read as an integer, a float or text; 0, 0 or "" for an undeclared name.
    [[nodiscard]] int GetInt(const com::zustring& name) const;
    [[nodiscard]] float GetFloat(const com::zustring& name) const;
    [[nodiscard]] com::zustring GetText(const com::zustring& name) const;
    /// Sets a declared variable and notifies; kFail, changing nothing, for an undeclared name.
    Status SetValue(const com::zustring& name, const com::zustring& value);
    /// Sets a declared variable, or keeps the value for the name's declaration.
    void SetOrKeep(const com::zustring& name, const com::zustring& value);
    /// A value waiting for its declaration; null when none waits.
    [[nodiscard]] const com::zustring* FindKeptValue(const com::zustring& name) const;

    /// A console line whose first word names a variable: alone, it prints the value; with one word more, it sets
    /// the variable and saves the variables file. False when the line is not such a line.
    bool DispatchLine(const ZuTokenizer& tokens);
    /// Offers each variable's name to the matcher (developer variables only in developer mode) and lists the
    /// matches that the matcher asks to list.
    void ListMatches(ZuPartialMatch& matcher);
    /// Lists every variable on the log output and in "varlist.txt" of the current file manager.
    void PrintList();
    /// Writes one line per variable: var "name" "value" "ARDE" "description".
    void WriteList(std::ostream& stream) const;
    /// Every variable without flags takes its default again.
    void ResetDefaults();

    /// The values waiting for their declarations, by name; a name declared without flag A keeps its value here.
    [[nodiscard]] const std::map<com::zustring, com::zustring, com::NameLess>& GetKeptValues() const { return m_kept; }
    /// The variables in name order (case-sensitive), as the variables file and listings see them.
    [[nodiscard]] const std::vector<std::unique_ptr<ZuBBMasterVar>>& GetMasters() const { return m_masters; }

    /// Turns flag letters into flag bits.
    static unsigned FlagsFromLetters(const com::zustring& letters);

private:
    BBVarRegistry();
    ~BBVarRegistry();
    friend class ZuBBVar;
    static bool IsAlive();

    std::vector<std::unique_ptr<ZuBBMasterVar>> m_masters;
    std::vector<std::pair<com::zustring, ZuBBVar*>> m_waiting;
    std::map<com::zustring, com::zustring, com::NameLess> m_kept;
};

} // namespace rtl
