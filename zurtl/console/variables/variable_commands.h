#pragma once

class ZuProcessor;

namespace rtl {

/// Registers the commands that declare, list, set and step console variables: declare, varlist, set, seta, toggle,
/// cycle, inc, dec and rtl_resetCVars.
void RegisterVariableCommands(ZuProcessor& processor);

} // namespace rtl
