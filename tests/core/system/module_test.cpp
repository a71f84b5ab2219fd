#include <zurtl/platform/module.h>

#include <gtest/gtest.h>

TEST(Module, NamesThatStandForNoModuleLoadNothing) {
    // The loader would take the empty name for the program itself.
    for (const char* name : {"", "NoSuchModule.dll", "folder/libNoSuchModule.so"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::LoadModule(name), nullptr);
        EXPECT_EQ(platform::FindModule(name), nullptr);
    }
}
