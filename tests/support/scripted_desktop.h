#pragma once

#include <zurtl/platform/desktop.h>

#include <string>
#include <vector>

namespace zurtl_test {

struct ShownBox {
    std::string caption, text;
    platform::MessageButtons buttons;
    unsigned int icons;
};

/// Answers every message box with one scripted button, and the folder picker with one scripted folder (cancelled
/// while it is empty), and records what it was asked. Install it with
/// `platform::SetDesktop(&desktop)` and put the real one back with `platform::SetDesktop(nullptr)`.
class ScriptedDesktop : public platform::Desktop {
public:
    platform::MessageAnswer answer = platform::MessageAnswer::kNone;
    std::vector<ShownBox> shown;
    std::string folderAnswer;
    std::vector<std::string> folderRequests; ///< "<title> at <starting folder>"

    platform::MessageAnswer ShowMessage(const char* caption, const char* text, platform::MessageButtons buttons,
                                        unsigned int icons) override {
        shown.push_back({caption, text, buttons, icons});
        return answer;
    }
    std::string GetClipboardText() override { return {}; }
    void SetClipboardText(const std::string&) override {}
    bool ProcessMessages(bool) override { return true; }
    void PostQuit() override {}
    void WaitForMessage() override {}
    bool IsMinimized(void*) override { return false; }
    bool PickFolder(const char* title, std::string& folder) override {
        folderRequests.push_back(std::string(title) + " at " + folder);
        folder = folderAnswer;
        return !folderAnswer.empty();
    }
};

} // namespace zurtl_test
