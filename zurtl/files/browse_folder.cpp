/*
 * Wraps the desktop's folder picker for callers with C strings, reading null as empty.
 */
#include <zurtl/files/browse_folder.h>

#include <zurtl/platform/desktop.h>

#include <string>

com::zustring BrowseFolder(void* /*owner*/, const char* title, const char* initialFolder, const char* /*rootFolder*/) {
    std::string folder = initialFolder ? initialFolder : "";
    // `folder` carries the starting folder in and the choice out.
    if (!platform::GetDesktop().PickFolder(title ? title : "", folder)) return com::zustring();
    return com::zustring(folder.c_str());
}
