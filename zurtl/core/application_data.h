#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

namespace rtl {

/// What the library knows of the running application; one instance per process, whose fields the host reads and
/// writes directly. `rtl::Init` fills the name and the user folder, under which the console history, the variables
/// file and caches live.
///
///     rtl::ApplicationData::GetInstance()->m_userFolder;   // "<user data>/My Games/ZuRtlHost"
class ZURTL_API ApplicationData {
public:
    /// The instance, made on first use.
    static ApplicationData* GetInstance();

    /// Stores the name and the other values, and sets the user folder to the base folder (the user data folder and
    /// "My Games"), a separator and the name.
    void SetApplicationInfo(const com::zustring& applicationName, const com::zustring& text1,
                            const com::zustring& text2, int number1, int number2);

    /// The folder under which every application's user folder lies; empty when it cannot be found.
    static com::zustring GetBaseFolder();

    void* m_mainWindow = nullptr;    ///< the host's main window, read by the message pump
    void* m_consoleWindow = nullptr; ///< set by the console window when it is made
    com::zustring m_unused1;
    com::zustring m_unused2;
    com::zustring m_userFolder;
    com::zustring m_unused3;
    com::zustring m_cacheFolderName = "cache";
    com::zustring m_applicationName;
    com::zustring m_text1;
    com::zustring m_text2;
    int m_number1 = 0;
    int m_number2 = 0;
    bool m_flag = false;
};

} // namespace rtl
