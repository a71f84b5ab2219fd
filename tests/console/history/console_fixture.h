#pragma once

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/history/history_console_impl.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/application_data.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/partial_match.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <tests/support/recording_desktop.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace console_test {

/// A processor that records what it is asked to run and offers a fixed list of names for completion.
class RecordingProcessor : public ZuProcessor {
public:
    std::vector<std::pair<std::string, int>> executed;
    std::vector<std::string> names = {"cw_save", "cw_snapshot", "quit", "echo"};

    void Execute(const char* text, int mode) override { executed.emplace_back(text, mode); }
    void Execute(const com::zustring& text, int mode) override { executed.emplace_back(text.c_str(), mode); }
    void RegisterCommand(const char*, ZuCommandCallback, void*, const com::zustring&, const com::zustring&) override {}
    void RegisterCommand(const char*, ZuCommandCallback, void*, unsigned, const com::zustring&) override {}
    void UnregisterCommand(ZuCommandCallback, void*) override {}
    void ListMatches(ZuPartialMatch& matcher) override {
        for (const std::string& name : names)
            if (matcher.Try(name.c_str())) *rtl::g_pLog << "  " << name.c_str() << endl;
    }
    void WriteCommandList(std::ostream&) override {}
};

/// Sets a console variable for the length of a test and puts the old value back.
class VariableSetting {
public:
    VariableSetting(const char* name, const char* value) : handle_(name, true), old_(handle_.GetText()) {
        handle_.Set(value);
    }
    ~VariableSetting() { handle_.Set(old_); }
    VariableSetting(const VariableSetting&) = delete;
    VariableSetting& operator=(const VariableSetting&) = delete;

    void Set(const char* value) { handle_.Set(value); }
    [[nodiscard]] int Get() const { return handle_.GetInt(); }

private:
    rtl::ZuBBVar handle_;
    com::zustring old_;
};

/// Makes `folder` the application's user folder, where the history file lies, for the length of a test.
class UserFolderSetting {
public:
    explicit UserFolderSetting(const std::filesystem::path& folder)
        : old_(rtl::ApplicationData::GetInstance()->m_userFolder) {
        rtl::ApplicationData::GetInstance()->m_userFolder = folder.c_str();
    }
    ~UserFolderSetting() { rtl::ApplicationData::GetInstance()->m_userFolder = old_; }
    UserFolderSetting(const UserFolderSetting&) = delete;
    UserFolderSetting& operator=(const UserFolderSetting&) = delete;

private:
    com::zustring old_;
};

/// A console in a fresh current folder, where its log file lands, with a desktop that records its window.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : console_(std::make_unique<ZuHistoryConsoleImpl>()) {}

    void Type(const std::string& text) {
        for (const char c : text) console_->OnInput(kConsoleCharacter, static_cast<unsigned char>(c), 0);
    }
    void Key(int code, unsigned modifiers = 0) { console_->OnInput(kConsoleKeyDown, code, modifiers); }
    void Submit(const std::string& text) {
        Type(text);
        Key(kConsoleEnter);
    }

    /// The edit line as drawn, with its cursor character.
    std::string Drawn(unsigned lines = 25) { return console_->GetDrawInfo(lines)->lines[0]; }
    /// The edit line without the cursor character, and where the cursor is.
    std::string EditLine(std::size_t* cursor = nullptr) {
        std::string line = Drawn();
        const std::size_t at = line.find_first_of("\x0e\x0f");
        if (cursor) *cursor = at;
        return line.erase(at, 1);
    }
    /// The lines above the edit line, lowest first, for a view of `rows` rows.
    std::vector<std::string> Shown(unsigned rows = 25) {
        std::vector<std::string> lines;
        const ZuConsoleDrawInfo* info = console_->GetDrawInfo(rows);
        for (int i = 1; info->lines[i]; ++i) lines.emplace_back(info->lines[i]);
        return lines;
    }
    std::vector<std::string> Recent() {
        std::vector<std::string> lines;
        const ZuConsoleDrawInfo* info = console_->GetDrawInfo(25);
        for (int i = 0; info->recent[i]; ++i) lines.emplace_back(info->recent[i]);
        return lines;
    }
    /// The history, newest first, as the history file keeps it.
    std::vector<std::string> History() {
        console_->SaveHistory("/test.his");
        std::vector<std::string> entries;
        std::string text = zurtl_test::ReadWholeFile(HistoryFolder() / "test.his");
        for (std::size_t feed; (feed = text.find('\n')) != std::string::npos; text.erase(0, feed + 1))
            entries.push_back(text.substr(0, feed));
        return entries;
    }
    std::filesystem::path HistoryFolder() const { return folder_.path(); }

    zurtl_test::TempUserFolder folder_;
    zurtl_test::CurrentFolder current_{folder_.path()};
    UserFolderSetting userFolder_{folder_.path()};
    zurtl_test::CapturedOutputs outputs_;
    zurtl_test::RecordingDesktop desktop_;
    std::unique_ptr<ZuHistoryConsoleImpl> console_;
};

} // namespace console_test
