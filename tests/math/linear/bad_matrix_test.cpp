#include <tests/support/scripted_desktop.h>
#include <tests/support/temp_user_folder.h>
#include <zurtl/math/linear/matrix_functions.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The report goes to the current folder, so the test works from a temporary one, and asks a scripted desktop.
class BadMatrixReport : public testing::Test {
protected:
    BadMatrixReport() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder_.path());
        platform::SetDesktop(&desktop_);
    }
    ~BadMatrixReport() override {
        platform::SetDesktop(nullptr);
        std::filesystem::current_path(previous_);
    }

    static std::string Log() {
        std::ifstream file("logs/matrices.log", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    zurtl_test::TempUserFolder folder_;
    std::filesystem::path previous_;
    zurtl_test::ScriptedDesktop desktop_;
};

// One test walks the whole life of the report, which lasts until the library is loaded again.
TEST_F(BadMatrixReport, LogsAndAsksUntilTheAnswerIsNo) {
    const mt::Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13.25f, 14, 15, 16);
    const std::string rows = "Matrix:\n"
                             "  1.0 2.0 3.0 4.0\n"
                             "  5.0 6.0 7.0 8.0\n"
                             "  9.0 10.0 11.0 12.0\n"
                             "  13.2 14.0 15.0 16.0\n";
    const std::string columns = "Matrix:\n"
                                "  1.0 2.0 3.0\n"
                                "  5.0 6.0 7.0\n"
                                "  9.0 10.0 11.0\n"
                                "  13.2 14.0 15.0\n";

    const std::string stopAsking = "\n\nClick \"no\" if you don`t want to see this message again!";
    // The matrix, then the stack from the report down through this test, then the question.
    const auto expectReport = [&](const std::string& text, const std::string& matrix) {
        ASSERT_EQ(text.rfind(matrix + "\nStack:\n", 0), 0u) << text;
        EXPECT_NE(text.find("LogsAndAsksUntilTheAnswerIsNo"), std::string::npos) << text;
        ASSERT_GE(text.size(), stopAsking.size());
        EXPECT_EQ(text.substr(text.size() - stopAsking.size()), stopAsking);
    };
    const auto logged = [&](const std::string& text) {
        return text.substr(0, text.size() - stopAsking.size()) + "\n\n";
    };

    desktop_.answer = platform::MessageAnswer::kNone; // nobody there: reports go on
    mt::ProcessBadMatrix(m);
    EXPECT_FALSE(std::filesystem::exists("logs")); // the folder is not made
    ASSERT_EQ(desktop_.shown.size(), 1u);
    EXPECT_EQ(desktop_.shown[0].caption, "ZuMath - Error! Bad matrix detected!");
    expectReport(desktop_.shown[0].text, rows);
    EXPECT_EQ(desktop_.shown[0].buttons, platform::MessageButtons::kYesNo);
    EXPECT_EQ(desktop_.shown[0].icons, platform::kStopIcon);

    std::filesystem::create_directory("logs");
    desktop_.answer = platform::MessageAnswer::kYes;
    mt::ProcessBadMatrix(m);
    desktop_.answer = platform::MessageAnswer::kNo;
    mt::ProcessBadMatrix(mt::ToMatrixAf(m));
    ASSERT_EQ(desktop_.shown.size(), 3u);
    expectReport(desktop_.shown[2].text, columns);
    const std::string log = logged(desktop_.shown[1].text) + logged(desktop_.shown[2].text);
    EXPECT_EQ(Log(), log);

    mt::ProcessBadMatrix(m); // after a No: nothing shown, nothing written
    EXPECT_EQ(desktop_.shown.size(), 3u);
    EXPECT_EQ(Log(), log);
}

} // namespace
