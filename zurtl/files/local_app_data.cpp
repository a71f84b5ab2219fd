/*
 * Copies a file between another manager and the per-user data folder, keeping only its last name
 * part there; without a user folder it fails early.
 */
#include <zurtl/files/file_copies.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/platform/user_folders.h>

rtl::Status ZuPlaneFileManager::TransferToLocalAppData(ZuFileName name, ZuFileManager* other, bool toLocal) {
    const std::string folder = platform::UserDataFolder();
    if (folder.empty()) return rtl::kFail;
    const ZuFileName local(com::zustring(folder.c_str()) + "/Zuvane/Vandor", name.GetName());
    return toLocal ? rtl::Copy(name, other, local, this) : rtl::Copy(local, this, name, other);
}
