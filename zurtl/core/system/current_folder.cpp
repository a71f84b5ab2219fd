#include <zurtl/core/system/current_folder.h>

#include <zurtl/files/file_name.h>
#include <zurtl/platform/user_folders.h>

com::zustring Sys_GetCurrentFolder() {
    const std::string program = platform::ExecutablePath();
    return ZuFileName(program.c_str()).GetPath();
}
