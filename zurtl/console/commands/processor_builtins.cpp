// The processor's own commands: cmdlist, echo, wait, alias and exec.

#include <zurtl/console/commands/processor_impl.h>

#include <zurtl/console/commands/processor_tables.h>

#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/core/text/global_outputs.h>

// Runs from `GetTables` once `m_tables` is set; before that, the `GetTables` call inside
// `RegisterCommand` would start over without end. Passing `this` as user data gives the static
// handlers their processor.
void ZuProcessorImpl::RegisterBuiltins() {
    RegisterCommand("cmdlist", ProcessorCmd_cmdlist, this, 0u, "List all commands");
    RegisterCommand("echo", ProcessorCmd_echo, this, 0u, "Log string to console");
    RegisterCommand("wait", ProcessorCmd_wait, this, 0u, "Pause console commands processor until next frame");
    RegisterCommand("alias", ProcessorCmd_alias, this, 0u, "Create processor commands alias");
    RegisterCommand("exec", ProcessorCmd_exec, this, 0u, "Execute console commands script file");
}

void ZuProcessorImpl::ProcessorCmd_cmdlist(void* self, const char*) {
    auto& processor = *static_cast<ZuProcessorImpl*>(self);
    const auto& commands = processor.GetTables().commands;
    for (const auto& [name, command] : commands) processor.WriteListLine(name, command.flags, command.help);
    *rtl::g_pLog << "  " << static_cast<unsigned>(commands.size()) << " commands\n";
}

void ZuProcessorImpl::ProcessorCmd_echo(void*, const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() < 2) return;
    for (int i = 1; i < tokens.Argc(); ++i) *rtl::g_pLog << tokens[static_cast<unsigned>(i)] << " ";
    endl(*rtl::g_pLog);
}

void ZuProcessorImpl::ProcessorCmd_wait(void* self, const char*) {
    // Only raises a flag. `Execute` then queues later pieces, and `TimeTick` stops after this
    // command: "echo a; wait; echo b" prints a now and leaves "echo b" for the next tick.
    static_cast<ZuProcessorImpl*>(self)->m_waiting = true;
}

void ZuProcessorImpl::ProcessorCmd_alias(void* self, const char* line) {
    auto& tables = static_cast<ZuProcessorImpl*>(self)->GetTables();
    const ZuTokenizer tokens(line);
    ZuOutput& log = *rtl::g_pLog;
    // Leaves out the command name. One argument shows an alias, two define one, and any other
    // count falls through to the full list.
    const int arguments = tokens.Argc() - 1;

    if (arguments == 1) {
        const auto alias = tables.aliases.find(tokens[1]);
        if (alias != tables.aliases.end())
            log << alias->first << ": " << alias->second.text << endl;
        else
            log << tokens[1] << " is undefined" << endl;
        return;
    }

    if (arguments == 2) {
        const com::zustring name = tokens[1];
        // `ExecuteLine` looks up aliases before commands, so an alias with a command's name would
        // hide that command.
        if (tables.commands.find(name) != tables.commands.end()) {
            *rtl::g_pWarning << "Name: \"" << name << "\" is already used as a command" << endl;
            return;
        }
        const auto alias = tables.aliases.find(name);
        if (alias == tables.aliases.end()) {
            // The false is the `busy` mark, which `ExecuteLine` raises while the alias runs.
            tables.aliases.emplace(name, Tables::Alias{tokens[2], false});
            return;
        }
        log << "alias: \"" << name << "\" exist, so update its commands" << endl;
        // A running alias that redefines itself stays busy until its run ends, so it cannot recurse.
        alias->second.text = tokens[2];
        return;
    }

    for (const auto& [name, alias] : tables.aliases) log << "  " << name << ": " << alias.text << endl;
    log << static_cast<unsigned>(tables.aliases.size()) << " aliases" << endl;
}

void ZuProcessorImpl::ProcessorCmd_exec(void* self, const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 2) {
        *rtl::g_pLog << "Exec <scriptfile>\n";
        return;
    }
    // The file's lines go through `Execute` one by one, so after a `wait` in the file the
    // remaining lines are queued, though the file is still read to its end here.
    static_cast<ZuProcessorImpl*>(self)->RunCommandFile(tokens[1]);
}
