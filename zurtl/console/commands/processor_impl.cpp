#include <zurtl/console/commands/processor_impl.h>

#include <zurtl/console/commands/processor_tables.h>

#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/console/flag_letters.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/core/internal/raised_flag.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/partial_match.h>
#include <zurtl/platform/module.h>

#include <ostream>
#include <vector>

namespace {

// Constant-initialised: `rtl::g_pProcessor` is usable before any load-time constructor of any unit has run.
constinit ZuProcessorImpl g_processor;

rtl::ZuBBVar s_debugProcessor("rtl_debugProcessor", "0", "ND", "Enable console commands tracing", true);
rtl::ZuBBVar s_developer("rtl_developer", "0", "A", "Enable developer mode", true);

// Splits a text into the pieces between ';' outside double quotes; a backslash inside quotes keeps the character
// after it, so an escaped quote does not end the quoted part.
std::vector<com::zustring> SplitPieces(const com::zustring& text) {
    std::vector<com::zustring> pieces;
    const char* cursor = text.begin();
    const char* const end = text.end();
    for (;;) {
        // Taken as signed bytes, as the console always did, so bytes from 128 up are skipped here too.
        while (cursor != end && static_cast<signed char>(*cursor) <= ' ') ++cursor;
        if (cursor == end) return pieces;
        com::zustring piece;
        bool quoted = false;
        for (; cursor != end; ++cursor) {
            const char c = *cursor;
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ';' && !quoted) {
                ++cursor;
                break;
            } else if (c == '\\' && quoted && cursor + 1 != end) {
                piece += c;
                ++cursor;
                piece += *cursor;
                continue;
            }
            piece += c;
        }
        pieces.push_back(piece);
    }
}

void ProcessorCmd_rtl_private(void*, const char*) { *rtl::g_pLog << "You are developer? Really? Cool!!!" << endl; }

// Registered at load, after the processor's own commands.
const struct PrivateCommandRegistration {
    PrivateCommandRegistration() {
        rtl::g_pProcessor->RegisterCommand("rtl_private", ProcessorCmd_rtl_private, nullptr, "D",
                                           "for developers only");
    }
} s_privateCommand;

} // namespace

namespace rtl {
constinit ZuProcessor* g_pProcessor = &g_processor;
} // namespace rtl

ZuProcessorImpl::~ZuProcessorImpl() {
    delete m_tables;
    m_tables = nullptr;
    m_waiting = false;
}

ZuProcessorImpl& ZuProcessorImpl::Instance() { return g_processor; }

ZuProcessorImpl::Tables& ZuProcessorImpl::GetTables() {
    if (!m_tables) {
        m_tables = new Tables;
        // A module registers its commands with a plain call while it loads, so nothing of its own takes them out.
        platform::AddModuleUnloadHandler(ForgetModule);
        RegisterBuiltins();
    }
    return *m_tables;
}

void ZuProcessorImpl::Execute(const char* text, int mode) {
    if (text) Execute(com::zustring(text), mode);
}

void ZuProcessorImpl::Execute(const com::zustring& text, int mode) {
    Tables& tables = GetTables();
    const std::vector<com::zustring> pieces = SplitPieces(text);
    for (const com::zustring& piece : pieces) {
        if (mode == kRunNow) {
            if (m_waiting)
                tables.queue.push_back(piece);
            else
                ExecuteLine(piece);
        } else if (mode == kQueueFirst) {
            // Each piece goes in front of the one before it: the pieces of one text queue in reverse order.
            tables.queue.push_front(piece);
        } else {
            tables.queue.push_back(piece);
        }
    }
}

void ZuProcessorImpl::RegisterCommand(const char* name, ZuCommandCallback callback, void* userData,
                                      const com::zustring& flagLetters, const com::zustring& help) {
    unsigned flags = 0;
    if (rtl::HasFlagLetter(flagLetters, 'D')) flags |= kDeveloper;
    if (rtl::HasFlagLetter(flagLetters, 'E')) flags |= kEmphasis;
    RegisterCommand(name, callback, userData, flags, help);
}

void ZuProcessorImpl::RegisterCommand(const char* name, ZuCommandCallback callback, void* userData, unsigned flags,
                                      const com::zustring& help) {
    // The map keeps the key of the first registration, and so its letter case.
    GetTables().commands.insert_or_assign(com::zustring(name), Tables::Command{callback, userData, flags, help});
}

void ZuProcessorImpl::UnregisterCommand(ZuCommandCallback callback, void* userData) {
    auto& commands = GetTables().commands;
    for (auto command = commands.begin(); command != commands.end(); ++command) {
        if (command->second.callback == callback && command->second.userData == userData) {
            commands.erase(command);
            return;
        }
    }
}

void ZuProcessorImpl::ForgetModule(std::uintptr_t begin, std::uintptr_t end) {
    if (!g_processor.m_tables) return;
    const auto inside = [begin, end](std::uintptr_t address) { return address >= begin && address < end; };
    std::erase_if(g_processor.m_tables->commands, [&inside](const auto& entry) {
        const Tables::Command& command = entry.second;
        return inside(reinterpret_cast<std::uintptr_t>(command.callback)) ||
               inside(reinterpret_cast<std::uintptr_t>(command.userData));
    });
}

void ZuProcessorImpl::ListMatches(ZuPartialMatch& matcher) {
    const bool developerMode = s_developer.GetInt() != 0;
    for (const auto& [name, command] : GetTables().commands) {
        if ((command.flags & kDeveloper) && !developerMode) continue;
        if (matcher.Try(name.c_str())) WriteListLine(name, command.flags, command.help);
    }
    rtl::BBVarRegistry::Instance().ListMatches(matcher);
}

void ZuProcessorImpl::WriteCommandList(std::ostream& stream) {
    for (const auto& [name, command] : GetTables().commands) {
        stream << "cmd \"" << name.c_str() << "\" \"" << ((command.flags & kDeveloper) ? 'D' : ' ')
               << ((command.flags & kEmphasis) ? 'E' : ' ') << "\" \"" << command.help.c_str() << "\"\n";
    }
}

void ZuProcessorImpl::WriteListLine(const com::zustring& name, unsigned flags, const com::zustring& help) const {
    ZuOutput& log = *rtl::g_pLog;
    log << "  ";
    if (flags & kDeveloper)
        log << "^3" << name << "^7";
    else if (flags & kEmphasis)
        log << "^2" << name << "^7";
    else
        log << name;
    if (!help.empty())
        log << "^6"
            << "  :  " << help;
    log << endl;
}

void ZuProcessorImpl::ExecuteLine(const com::zustring& line) {
    const ZuTokenizer tokens(line.c_str());
    if (tokens.Argc() == 0) return;
    const com::zustring name = tokens[0];
    Tables& tables = GetTables();

    if (const auto alias = tables.aliases.find(name); alias != tables.aliases.end()) {
        if (alias->second.busy) {
            rtl::g_pWarning->Printf("Alias call recursion on %s\n", name.c_str());
            return;
        }
        // A long chain of distinct aliases stops here rather than exhausting the stack.
        if (m_aliasDepth >= kMaxAliasDepth) {
            rtl::g_pWarning->Printf("Alias %s not run: aliases nest deeper than %d\n", name.c_str(), kMaxAliasDepth);
            return;
        }
        const rtl::RaisedFlag busy(alias->second.busy); // cleared however the run ends
        const rtl::NestingScope depth(m_aliasDepth);
        const com::zustring text = alias->second.text; // the alias may be redefined while it runs
        Execute(text, kRunNow);
        return;
    }

    if (const auto found = tables.commands.find(name); found != tables.commands.end()) {
        const Tables::Command command = found->second; // the command may unregister itself while it runs
        if (!command.callback) {
            *rtl::g_pWarning << "Command " << name << " is not connected\n";
            return;
        }
        if (s_debugProcessor.GetInt() != 0) *rtl::g_pLog << "RTL processor: executing " << line << endl;
        command.callback(command.userData, line.c_str());
        return;
    }

    if (rtl::BBVarRegistry::Instance().DispatchLine(tokens)) return;

    *rtl::g_pLog << "Unknown command: [" << name << "]\n";
}

void ZuProcessorImpl::TimeTick() {
    m_waiting = false;
    // The wait ends with the tick however the tick ends.
    struct EndWait {
        bool& waiting;
        ~EndWait() { waiting = false; }
    } endWait{m_waiting};
    auto& queue = GetTables().queue;
    while (!queue.empty()) {
        const com::zustring line = queue.front();
        queue.pop_front();
        ExecuteLine(line);
        if (m_waiting) break;
    }
}

bool ZuProcessorImpl::IsIdle() const { return !m_tables || m_tables->queue.empty(); }
