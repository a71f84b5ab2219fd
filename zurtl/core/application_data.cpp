#include <zurtl/core/application_data.h>

#include <zurtl/platform/user_folders.h>

namespace rtl {
namespace {

constexpr const char* kGamesFolder = "/My Games";

com::zustring& BaseFolder() {
    static com::zustring folder;
    return folder;
}

} // namespace

ApplicationData* ApplicationData::GetInstance() {
    static ApplicationData instance;
    return &instance;
}

com::zustring ApplicationData::GetBaseFolder() {
    com::zustring& folder = BaseFolder();
    if (folder.empty()) {
        // Tried again on the next call when the user data folder is unknown.
        const std::string documents = platform::UserDataFolder();
        if (!documents.empty()) folder = com::zustring(documents.c_str()) + kGamesFolder;
    }
    return folder;
}

void ApplicationData::SetApplicationInfo(const com::zustring& applicationName, const com::zustring& text1,
                                         const com::zustring& text2, int number1, int number2) {
    m_applicationName = applicationName;
    m_text1 = text1;
    m_text2 = text2;
    m_number1 = number1;
    m_number2 = number2;
    // Without a base folder there is nowhere to keep the user's files: an empty user folder tells every writer so,
    // where "/" and the name would put them at the root of the disk.
    const com::zustring base = GetBaseFolder();
    m_userFolder = base.empty() ? com::zustring() : base + "/" + applicationName;
}

} // namespace rtl
