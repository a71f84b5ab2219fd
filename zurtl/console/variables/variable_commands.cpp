/*
 * Carries out the console commands that declare, list, change and step the variables of the shared
 * registry. A handler that takes arguments splits its line into tokens, with the command name as
 * token 0, and on a wrong count logs its usage and changes nothing. toggle, cycle, inc and dec
 * look the variable up, work out a new text from its current value and hand that to ChangeAndSave,
 * while set goes to the registry directly. The handlers run only once RegisterVariableCommands has
 * given them to a processor.
 */
#include <zurtl/console/variables/variable_commands.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/console/variables/variables_file.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>

#include <cstring>
#include <vector>

namespace rtl {
namespace {

BBVarRegistry& Registry() { return BBVarRegistry::Instance(); }

// A variable changed by a command: it notifies, and the variables file is saved.
void ChangeAndSave(ZuBBMasterVar& master, const com::zustring& value) {
    // The change goes through the registry by name, not straight into master, so it takes the same
    // path as set.
    Registry().SetValue(master.GetName(), value);
    SaveBBArchive();
}

void WarnUndeclared(const char* name) { g_pWarning->Printf("Undeclared variable: \"%s\"\n", name); }

void ProcessorCmd_declare(void*, const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 3 && tokens.Argc() != 4) {
        *g_pLog << "declare \"varname\" \"defaultValue\" [\"flags\"]\n";
        return;
    }
    Registry().Declare(tokens[1], tokens[2], com::zustring(tokens[3]), com::zustring());
}

void ProcessorCmd_varlist(void*, const char*) { Registry().PrintList(); }

void ProcessorCmd_set(void*, const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 3) {
        *g_pLog << "set <varname> <newvalue>\n";
        return;
    }
    // The save follows a successful change only; a refused one leaves the archive alone and warns.
    if (Succeeded(Registry().SetValue(tokens[1], tokens[2])))
        SaveBBArchive();
    else
        g_pWarning->Printf("Failed to alter variable: \"%s\"\n", tokens[1]);
}

void ProcessorCmd_seta(void*, const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 3) {
        *g_pLog << "seta <varname> <newvalue>\n";
        return;
    }
    Registry().SetOrKeep(tokens[1], tokens[2]);
}

void ProcessorCmd_toggle(void*, const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 2) {
        *g_pLog << "toggle <varname>\n";
        return;
    }
    ZuBBMasterVar* master = Registry().Find(tokens[1]);
    if (!master) return WarnUndeclared(tokens[1]);
    // A value that reads as 0 becomes "1" and any other number becomes "0": "5" gives "0", and the
    // next toggle gives "1".
    ChangeAndSave(*master, rtl::itos(rtl::stoi(master->GetValue()) == 0 ? 1 : 0));
}

void ProcessorCmd_cycle(void*, const char* line) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 3) {
        *g_pLog << "cycle <varname> <list>\n";
        return;
    }
    ZuBBMasterVar* master = Registry().Find(tokens[1]);
    if (!master) {
        *g_pWarning << "cycle: undeclared variable \"" << tokens[1] << "\".\n";
        return;
    }
    // The whole list arrives as one token and is split a second time. It has no command name in
    // front, so entry 0 is already the first value.
    const ZuTokenizer entries(tokens[2]);
    if (entries.Argc() == 0) {
        *g_pWarning << "cycle: empty list.\n";
        return;
    }
    const com::zustring current = master->GetValue();
    std::vector<int> found;
    // Entries are compared as text, not as numbers, so a current value of "1" does not match an
    // entry "1.0".
    for (int i = 0; i < entries.Argc(); ++i)
        if (current == entries[static_cast<unsigned>(i)]) found.push_back(i);
    // A value listed twice has two possible successors, so the command stops and leaves the
    // variable unchanged.
    if (found.size() > 1) {
        *g_pWarning << "cycle: more then one \"" << current << "\" in list.\n";
        return;
    }
    // Stays -1 when the value is not in the list, which makes the next index 0, the first entry.
    int position = -1;
    if (found.empty())
        *g_pWarning << "cycle: \"" << current << "\" not found in list, swithing to first (default) entry in list.\n";
    else
        position = found.front();
    // Wraps after the last entry: with three entries, position 1 gives 2, and position 2 gives 0
    // because 2 + 1 equals the count.
    const int next = position + 1 == entries.Argc() ? 0 : position + 1;
    ChangeAndSave(*master, entries[static_cast<unsigned>(next)]);
}

// inc and dec: the value read as a float, moved by the step (1 unless given).
void Step(const char* line, const char* usage, float direction) {
    const ZuTokenizer tokens(line);
    if (tokens.Argc() != 2 && tokens.Argc() != 3) {
        *g_pLog << usage;
        return;
    }
    const float step = tokens.Argc() == 3 ? static_cast<float>(rtl::stod(tokens[2])) : 1.0f;
    ZuBBMasterVar* master = Registry().Find(tokens[1]);
    if (!master) return WarnUndeclared(tokens[1]);
    // The sign comes from direction, so dec with step 0.5 turns 2 into 2 + -1 * 0.5 = 1.5. A
    // negative step reverses the command.
    const float value = static_cast<float>(rtl::stod(master->GetValue().c_str())) + direction * step;
    ChangeAndSave(*master, rtl::ftos(value));
}

void ProcessorCmd_inc(void*, const char* line) { Step(line, "inc <varname> [step]\n", 1.0f); }
void ProcessorCmd_dec(void*, const char* line) { Step(line, "dec <varname> [step]\n", -1.0f); }

void ProcessorCmd_rtl_resetCVars(void*, const char*) { Registry().ResetDefaults(); }

} // namespace

// One table keeps each name beside its handler and help text, so a new command needs one more row.
// Rows are registered from top to bottom.
void RegisterVariableCommands(ZuProcessor& processor) {
    const struct {
        const char* name;
        ZuCommandCallback callback;
        const char* help;
    } commands[] = {
        {"declare", ProcessorCmd_declare, "Declare console variable"},
        {"varlist", ProcessorCmd_varlist, "Log all console variables"},
        {"set", ProcessorCmd_set, "Assign console variable"},
        {"seta", ProcessorCmd_seta, "Assign archive console variable"},
        {"toggle", ProcessorCmd_toggle, "Toggle console variable between 0/1"},
        {"cycle", ProcessorCmd_cycle, "Cycle console variable"},
        {"inc", ProcessorCmd_inc, "Increment console variable value by given step"},
        {"dec", ProcessorCmd_dec, "Decrement console variable value by given step"},
        {"rtl_resetCVars", ProcessorCmd_rtl_resetCVars, "Reset all non-archive variables to default values"},
    };
    for (const auto& command : commands)
        processor.RegisterCommand(command.name, command.callback, nullptr, 0u, command.help);
}

} // namespace rtl
