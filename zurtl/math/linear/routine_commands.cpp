#include <zurtl/math/linear/routine_commands.h>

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

} // namespace mt
