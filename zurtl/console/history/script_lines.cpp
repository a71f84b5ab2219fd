// Where the console meets the script layer above it: lines typed after '@' run on the senior script machine.

#include <zurtl/console/history/history_console_impl.h>
#include <zurtl/script/lua/senior_vm.h>

void ZuHistoryConsoleImpl::RunScriptLine(const com::zustring& text) { lua::DoString(text.c_str()); }
