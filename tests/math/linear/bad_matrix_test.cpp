#include <tests/support/temp_user_folder.h>
#include <zurtl/math/linear/matrix_functions.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The report goes to the current folder, so the test works from a temporary one.
class InTemporaryFolder : public testing::Test {
protected:
    InTemporaryFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
    ~InTemporaryFolder() override { std::filesystem::current_path(previous_); }

    static std::string Log() {
        std::ifstream file("logs/matrices.log", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    zurtl_test::TempUserFolder folder_;
    std::filesystem::path previous_;
};

TEST_F(InTemporaryFolder, BadMatricesAreAppendedToTheLog) {
    const mt::Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13.25f, 14, 15, 16);
    mt::ProcessBadMatrix(m); // no logs folder: nothing is written
    EXPECT_FALSE(std::filesystem::exists("logs"));

    std::filesystem::create_directory("logs");
    mt::ProcessBadMatrix(m);
    mt::ProcessBadMatrix(mt::ToMatrixAf(m));
    EXPECT_EQ(Log(), "Matrix:\n"
                     "  1.0 2.0 3.0 4.0\n"
                     "  5.0 6.0 7.0 8.0\n"
                     "  9.0 10.0 11.0 12.0\n"
                     "  13.2 14.0 15.0 16.0\n"
                     "\n\n"
                     "Matrix:\n"
                     "  1.0 2.0 3.0\n"
                     "  5.0 6.0 7.0\n"
                     "  9.0 10.0 11.0\n"
                     "  13.2 14.0 15.0\n"
                     "\n\n");
}

} // namespace
