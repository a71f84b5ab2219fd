/*
 * Exercises the handler's settings through their return codes, without raising a fault.
 */
#include <zurtl/core/crash/crash_handler.h>

#include <gtest/gtest.h>

namespace {

std::int32_t PassOn(const com::FaultRecord*) { return 0; }

// Leaves the handler as the library installs it.
class CrashHandler : public testing::Test {
protected:
    // Removing first drops the limit modules a test added; setup then puts the handler back.
    void TearDown() override {
        com::RemoveCrashHandler();
        com::SetupCrashHandler();
    }
};

TEST_F(CrashHandler, AcceptsOnlyFiltersThatAreCode) {
    static int notCode = 0;
    // The address of a variable is not executable, so it is refused.
    EXPECT_EQ(com::SetCrashHandlerFilter(reinterpret_cast<com::CrashHandlerFilter>(&notCode)), 0);
    EXPECT_EQ(com::SetCrashHandlerFilter(PassOn), 1);
    EXPECT_EQ(com::SetCrashHandlerFilter(nullptr), 1);
}

TEST_F(CrashHandler, KeepsTheLimitModulesUntilRemoved) {
    int a = 0, b = 0;
    EXPECT_EQ(com::AddCrashHandlerLimitModule(nullptr), 0);
    EXPECT_EQ(com::AddCrashHandlerLimitModule(&a), 1);
    EXPECT_EQ(com::AddCrashHandlerLimitModule(&b), 1);
    EXPECT_EQ(com::GetLimitModuleCount(), 2u);

    void* modules[3] = {nullptr, nullptr, nullptr};
    // Two modules do not fit one slot: the call gives -2 and writes nothing.
    EXPECT_EQ(com::GetLimitModulesArray(modules, 1), -2);
    EXPECT_EQ(modules[0], nullptr);
    static void* const readOnly[2] = {};
    // Storing into this constant array would fault; the call must return -1 instead.
    EXPECT_EQ(com::GetLimitModulesArray(const_cast<void**>(readOnly), 2), -1);
    EXPECT_EQ(com::GetLimitModulesArray(modules, 3), 1);
    EXPECT_EQ(modules[0], &a);
    EXPECT_EQ(modules[1], &b);

    com::RemoveCrashHandler();
    EXPECT_EQ(com::GetLimitModuleCount(), 0u);
    // With no modules kept there is nothing to write, so null is accepted.
    EXPECT_EQ(com::GetLimitModulesArray(nullptr, 0), 1);
}

} // namespace
