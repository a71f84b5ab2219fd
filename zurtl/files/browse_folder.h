#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// Lets the user choose a folder on the desktop's folder picker, starting at `initialFolder` (none: no
/// preselection) and titled `title`. The folder chosen, or the empty string when the user cancels; a desktop without
/// windows always cancels. `owner` (a window of the host) and `rootFolder` are accepted for the callers that give
/// them; the picker is modal to the whole process and may browse every folder. Called from the host's thread.
///
///     const com::zustring folder = BrowseFolder(nullptr, "Choose the game folder", "/home/me/game", nullptr);
ZURTL_API com::zustring BrowseFolder(void* owner, const char* title, const char* initialFolder, const char* rootFolder);
