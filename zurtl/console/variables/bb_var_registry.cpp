/*
 * Creates, finds, changes and lists the console variables through one process-wide table. A handle
 * attached before its variable exists waits in m_waiting, and a value set early waits in m_kept;
 * Declare binds the matching handles and, for an archived variable, takes the kept value before
 * the record enters m_masters. Later changes by name or from a console line go through the
 * record's Change, which tells handles and hooks. The destructor cuts the links held by surviving
 * handles and subscribers, whose own destructors may run later.
 */
#include <zurtl/console/variables/bb_var_registry.h>

#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/console/flag_letters.h>
#include <zurtl/console/variables/variables_file.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/core/text/partial_match.h>

#include <algorithm>
#include <ostream>

namespace rtl {
namespace {

// Kept outside the registry so that it can still be read after the registry is destroyed. Constant
// initialisation makes it false before any static constructor runs, so a standalone handle can end
// without the registry being made.
constinit bool g_registryAlive = false;

} // namespace

BBVarRegistry& BBVarRegistry::Instance() {
    static BBVarRegistry registry;
    return registry;
}

BBVarRegistry::BBVarRegistry() { g_registryAlive = true; }

bool BBVarRegistry::IsAlive() { return g_registryAlive; }

BBVarRegistry::~BBVarRegistry() {
    g_registryAlive = false;
    // Handles and subscribers that outlive the registry (a host's statics, say) must not reach freed variables.
    for (const auto& master : m_masters) {
        for (ZuBBVar* handle : master->m_handles) handle->SetMaster(nullptr);
        master->m_handles.clear();
        for (auto& [subscriber, hook] : master->m_hooks) {
            auto& watched = subscriber->m_masters;
            watched.erase(std::remove(watched.begin(), watched.end(), master.get()), watched.end());
        }
    }
}

unsigned BBVarRegistry::FlagsFromLetters(const com::zustring& letters) {
    unsigned flags = 0;
    if (HasFlagLetter(letters, 'A')) flags |= kBBArchive;
    if (HasFlagLetter(letters, 'R')) flags |= kBBReadOnlyMark;
    if (HasFlagLetter(letters, 'D')) flags |= kBBDeveloper;
    if (HasFlagLetter(letters, 'E')) flags |= kBBEmphasis;
    return flags;
}

ZuBBMasterVar* BBVarRegistry::Find(const com::zustring& name) const {
    // A linear scan, because m_masters is sorted with regard to case while names match without it:
    // "Zoom" stands before "alpha", so a binary search could miss a name.
    for (const auto& master : m_masters)
        if (com::iequals(master->m_name, name) == 0) return master.get();
    return nullptr;
}

void BBVarRegistry::Declare(const com::zustring& name, const com::zustring& defaultValue,
                            const com::zustring& flagLetters, const com::zustring& description) {
    Declare(name, defaultValue, FlagsFromLetters(flagLetters), description);
}

void BBVarRegistry::Declare(const com::zustring& name, const com::zustring& defaultValue, unsigned flags,
                            const com::zustring& description) {
    // Returns before m_kept is looked at, so declaring a name again with flag A does not pick up a
    // value kept under it.
    if (Find(name)) return;
    com::zustring value = defaultValue;
    if (flags & kBBArchive) {
        if (const auto kept = m_kept.find(name); kept != m_kept.end()) {
            value = kept->second;
            m_kept.erase(kept);
        }
    }
    std::unique_ptr<ZuBBMasterVar> master(new ZuBBMasterVar(flags, name, value, description));
    // Handles bind in the order they began to wait. The record's address stays the same when the
    // pointer moves into the table below, so they may bind already. After an erase the iterator
    // stands on the next entry, hence no increment there.
    for (auto waiting = m_waiting.begin(); waiting != m_waiting.end();) {
        if (com::iequals(waiting->first, name) == 0) {
            master->Bind(*waiting->second);
            waiting = m_waiting.erase(waiting);
        } else {
            ++waiting;
        }
    }
    const auto place = std::upper_bound(m_masters.begin(), m_masters.end(), master,
                                        [](const auto& a, const auto& b) { return a->m_name < b->m_name; });
    m_masters.insert(place, std::move(master));
}

void BBVarRegistry::Attach(const com::zustring& name, ZuBBVar& handle) {
    if (ZuBBMasterVar* master = Find(name))
        master->Bind(handle);
    else
        m_waiting.emplace_back(name, &handle);
}

void BBVarRegistry::Detach(ZuBBVar& handle) {
    if (ZuBBMasterVar* master = handle.GetMaster()) {
        master->Unbind(handle);
        return;
    }
    std::erase_if(m_waiting, [&handle](const auto& waiting) { return waiting.second == &handle; });
}

int BBVarRegistry::GetInt(const com::zustring& name) const {
    const ZuBBMasterVar* master = Find(name);
    // Converts the text on each call, after a scan for the name; a bound handle has the number
    // ready.
    return master ? rtl::stoi(master->m_value.c_str()) : 0;
}

float BBVarRegistry::GetFloat(const com::zustring& name) const {
    const ZuBBMasterVar* master = Find(name);
    return master ? static_cast<float>(rtl::stod(master->m_value.c_str())) : 0.0f;
}

com::zustring BBVarRegistry::GetText(const com::zustring& name) const {
    const ZuBBMasterVar* master = Find(name);
    return master ? master->m_value : com::zustring();
}

Status BBVarRegistry::SetValue(const com::zustring& name, const com::zustring& value) {
    ZuBBMasterVar* master = Find(name);
    if (!master) return kFail;
    master->Change(value);
    return kOk;
}

void BBVarRegistry::SetOrKeep(const com::zustring& name, const com::zustring& value) {
    if (ZuBBMasterVar* master = Find(name))
        master->Change(value);
    else
        m_kept.insert_or_assign(name, value);
}

const com::zustring* BBVarRegistry::FindKeptValue(const com::zustring& name) const {
    // The pointer leads into m_kept and is good only until Declare takes the entry out.
    const auto kept = m_kept.find(name);
    return kept == m_kept.end() ? nullptr : &kept->second;
}

bool BBVarRegistry::DispatchLine(const ZuTokenizer& tokens) {
    // False leaves the line to the caller: "r_gamma 1.2 1.3" has three words and changes nothing,
    // even when r_gamma is declared.
    if (tokens.Argc() > 2) return false;
    ZuBBMasterVar* master = Find(tokens[0]);
    if (!master) return false;
    if (tokens.Argc() == 1) {
        *g_pLog << "  " << master->m_name << " '" << master->m_value << "'" << endl;
        return true;
    }
    // Hooks have run when Change returns, so values they set are in the table before the file is
    // saved.
    master->Change(tokens[1]);
    SaveBBArchive();
    return true;
}

void BBVarRegistry::ListMatches(ZuPartialMatch& matcher) {
    const bool developerMode = GetInt("rtl_developer") != 0;
    for (const auto& master : m_masters) {
        const unsigned flags = master->m_flags;
        // Skipped before the matcher sees the name, so hidden variables cannot count as matches.
        // An undeclared rtl_developer reads as 0 and hides them too.
        if ((flags & kBBDeveloper) && !developerMode) continue;
        if (!matcher.Try(master->m_name.c_str())) continue;
        // The developer colour wins when both flags are set: 4 + 8 = 12 gives "^3".
        const char* colour = (flags & kBBDeveloper) ? "^3" : (flags & kBBEmphasis) ? "^2" : "";
        *g_pLog << "  " << colour << master->m_name << "^7"
                << " \"" << master->m_value << "\" default: " << master->m_default;
        if (!master->m_description.empty())
            *g_pLog << "^6"
                    << "  :  " << master->m_description;
        *g_pLog << "\n";
    }
}

void BBVarRegistry::WriteList(std::ostream& stream) const {
    // Developer variables are written whatever the mode, unlike in ListMatches.
    for (const auto& master : m_masters) {
        stream << "var \"" << master->m_name.c_str() << "\" \"" << master->m_value.c_str() << "\" \""
               << master->FlagCharacters().c_str() << "\" \"" << master->m_description.c_str() << "\"\n";
    }
}

void BBVarRegistry::ResetDefaults() {
    // A single flag is enough to be left alone, even kBBReadOnlyMark. Hooks run for each variable
    // reset, also when it already had its default.
    for (const auto& master : m_masters)
        if (master->m_flags == 0) master->Change(master->m_default);
}

} // namespace rtl
