#include <zurtl/core/application_data.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>

#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Captures the error output and puts the default back afterwards.
class LifeCycle : public testing::Test {
protected:
    void SetUp() override { rtl::SetErrOutput(&errors_); }
    void TearDown() override {
        rtl::Release();
        rtl::SetErrOutput(nullptr);
    }

    zurtl_test::TempUserFolder userFolder_;
    ZuStringOutput errors_;
};

TEST_F(LifeCycle, NamesTheApplicationAndItsUserFolder) {
    EXPECT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "", rtl::kInterfaceVersion), rtl::kOk);
    const auto* data = rtl::ApplicationData::GetInstance();
    EXPECT_EQ(data->m_applicationName, "UnknownApplication");
    EXPECT_EQ(data->m_cacheFolderName, "cache");
    const std::string expected = (userFolder_.path() / "My Games" / "UnknownApplication").string();
    EXPECT_EQ(std::string(data->m_userFolder.c_str()), expected);
}

TEST_F(LifeCycle, RefusesUnknownManagersAndOtherVersions) {
    EXPECT_EQ(rtl::Init(static_cast<rtl::ZuMemManagerType>(2), "Test", rtl::kInterfaceVersion), rtl::kFail);
    EXPECT_EQ(rtl::GetMemManager(), nullptr);
    EXPECT_EQ(rtl::Release(), rtl::kOk);
    EXPECT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", 7), rtl::kFail);
}

TEST_F(LifeCycle, StandardErrorArrivesOnTheErrorOutputAtTheNextTick) {
    ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", rtl::kInterfaceVersion), rtl::kOk);
    std::fputs("from stderr", stderr);
    EXPECT_TRUE(errors_.GetString().empty());
    rtl::TimeTick();
    EXPECT_EQ(errors_.GetString(), "from stderr\n");
    rtl::TimeTick();
    EXPECT_EQ(errors_.GetString(), "from stderr\n");
}

TEST_F(LifeCycle, MuchWaitingOutputNeverBlocksAndTakesSeveralTicks) {
    ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", rtl::kInterfaceVersion), rtl::kOk);
    const std::string block(1 << 20, 'e'); // far more than a pipe holds
    std::fwrite(block.data(), 1, block.size(), stderr);
    rtl::TimeTick();
    EXPECT_EQ(errors_.GetString().length(), 16383u + 1);
    errors_.ClearString();
    rtl::Release(); // delivers the rest
    EXPECT_EQ(errors_.GetString().length(), block.size() - 16383 + (block.size() - 16383 + 16382) / 16383);
}

TEST_F(LifeCycle, ReleaseRestoresStandardError) {
    const auto before = std::filesystem::read_symlink("/proc/self/fd/2");
    ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "Test", rtl::kInterfaceVersion), rtl::kOk);
    EXPECT_NE(std::filesystem::read_symlink("/proc/self/fd/2"), before);
    rtl::Release();
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/2"), before);
    std::fputs("after release\n", stderr);
    rtl::TimeTick();
    EXPECT_TRUE(errors_.GetString().empty());
}

} // namespace
