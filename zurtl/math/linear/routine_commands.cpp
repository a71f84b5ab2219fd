#include <zurtl/math/linear/routine_commands.h>

#include <zurtl/math/linear/internal/routine_startup.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/math_exception.h>

#include <sstream>

namespace mt {

void RunSelectCommand(const char* text) {
    // Both words go into one string, so that without a second word it still holds the command's own name. The
    // processor matches names without regard to case, so "MT_SELECT" alone is taken for a table name.
    std::istringstream words(text ? text : "");
    com::zustring name;
    words >> name >> name;
    if (name == "mt_select") return;
    try {
        SelectRoutines(name);
    } catch (const no_math_impl& e) {
        *rtl::g_pError << e.what();
        RunListCommand();
    }
}

void RunShowCommand() { *rtl::g_pLog << "Currently selected: " << GetSelectedRoutines() << endl; }

void RunListCommand() {
    *rtl::g_pLog << "Math routines are implemented for following command sets:" << endl;
    if (!math_unit<float>::m_prouts) return;
    for (const auto& entry : *math_unit<float>::m_prouts) *rtl::g_pLog << entry.first << endl;
}

namespace {

void ProcessorCmd_mt_select(void*, const char* line) { RunSelectCommand(line); }
void ProcessorCmd_mt_show(void*, const char*) { RunShowCommand(); }
void ProcessorCmd_mt_list(void*, const char*) { RunListCommand(); }

} // namespace

void RegisterRoutineCommands() {
    rtl::g_pProcessor->RegisterCommand("mt_select", ProcessorCmd_mt_select, nullptr, com::zustring(),
                                       kSelectCommandHelp);
    rtl::g_pProcessor->RegisterCommand("mt_show", ProcessorCmd_mt_show, nullptr, com::zustring(), kShowCommandHelp);
    rtl::g_pProcessor->RegisterCommand("mt_list", ProcessorCmd_mt_list, nullptr, com::zustring(), kListCommandHelp);
}

} // namespace mt
