#include <zurtl/core/system/messages.h>

#include <zurtl/core/application_data.h>
#include <zurtl/platform/desktop.h>

#include <atomic>

namespace {

constexpr const char* kStackBoxCaption = "Message";

platform::MessageButtons Buttons(unsigned int flags) {
    switch (flags & kMessageBoxButtonsMask) {
        case kMessageBoxOkCancel:
            return platform::MessageButtons::kOkCancel;
        case kMessageBoxYesNo:
            return platform::MessageButtons::kYesNo;
        case kMessageBoxYesNoCancel:
            return platform::MessageButtons::kYesNoCancel;
        default:
            return platform::MessageButtons::kOk;
    }
}

unsigned int Icons(unsigned int flags) {
    unsigned int icons = platform::kNoIcon;
    if (flags & (kMessageBoxStop | kMessageBoxError | kMessageBoxHand)) icons |= platform::kStopIcon;
    if (flags & kMessageBoxQuestion) icons |= platform::kQuestionIcon;
    if (flags & kMessageBoxExclamation) icons |= platform::kExclamationIcon;
    if (flags & kMessageBoxInformation) icons |= platform::kInformationIcon;
    return icons;
}

// The host's main window, read until the host has set it and then kept.
void* MainWindow() {
    static std::atomic<void*> known{nullptr};
    void* window = known.load(std::memory_order_acquire);
    if (window == nullptr) {
        window = rtl::ApplicationData::GetInstance()->m_mainWindow;
        if (window != nullptr) known.store(window, std::memory_order_release);
    }
    return window;
}

} // namespace

bool Sys_MessageBox(const char* caption, const char* text, unsigned int flags) {
    const platform::MessageAnswer answer =
        platform::GetDesktop().ShowMessage(caption, text, Buttons(flags), Icons(flags));
    return answer == platform::MessageAnswer::kOk || answer == platform::MessageAnswer::kYes;
}

void Sys_MessageBoxWithStack(const com::zustring& text) {
    Sys_MessageBox(kStackBoxCaption, text.c_str(), kMessageBoxOk | kMessageBoxStop);
}

bool Sys_ProcessMessages() {
    platform::Desktop& desktop = platform::GetDesktop();
    void* window = MainWindow();
    return desktop.ProcessMessages(window != nullptr && desktop.IsMinimized(window));
}

void Sys_YieldControl() { platform::GetDesktop().WaitForMessage(); }
