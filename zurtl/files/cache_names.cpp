#include <zurtl/core/application_data.h>
#include <zurtl/files/file_manager.h>

com::zustring ZuFileManager::GetCachedFilename(const com::zustring& name, const com::zustring& ext) {
    // The disk mark "$/" goes with the three characters that follow it, as cache names have always been made.
    constexpr std::size_t kDiskMarkWithDrive = 5;
    com::zustring s = name;
    if (s.length() > 4 && s[0] == '$' && s[1] == '/') s = s.substr(kDiskMarkWithDrive);
    if ((s.length() >= 3 && s[0] == '\\') || (!s.empty() && s[0] == '/')) s = s.substr(1);
    s = rtl::ApplicationData::GetInstance()->m_cacheFolderName + "\\" + s;
    if (ext.empty()) return s;
    // Only the extension is cut, so that no two files share one cache name: a dot in a folder's name, every dot of
    // the name but its last (ai.easy.lua, ai.hard.lua), and one that begins it (.hidden) stay.
    const std::size_t lastSeparator = s.find_last_of("/\\");
    const std::size_t nameStart = lastSeparator == com::zustring::npos ? 0 : lastSeparator + 1;
    const std::size_t dot = s.rfind('.');
    if (dot != com::zustring::npos && dot > nameStart) s = s.substr(0, dot);
    if (ext[0] != '.') s += ".";
    return s + ext;
}
