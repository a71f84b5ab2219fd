#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// The folder of the host's executable, with '/' as separator; empty when it cannot be found.
///
///     Sys_GetCurrentFolder();   // "/opt/game/bin"
ZURTL_API com::zustring Sys_GetCurrentFolder();
