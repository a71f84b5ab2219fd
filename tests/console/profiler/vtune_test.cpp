#include <zurtl/console/profiler/profiler.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

using Count = int (*)();

TEST(VTune, CallsTheModuleOnceItCanBeLoaded) {
    // Not in the loader's search path: until the test loads it, the calls find nothing and do nothing.
    profiler::VTunePause();
    profiler::VTuneResume();

    const std::string path = std::string(ZURTL_TEST_MODULE_DIR) + "/libvtuneapi.so";
    void* module = ::dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr) << ::dlerror();
    const auto pauses = reinterpret_cast<Count>(::dlsym(module, "TestPauseCount"));
    const auto resumes = reinterpret_cast<Count>(::dlsym(module, "TestResumeCount"));
    ASSERT_TRUE(pauses && resumes);

    profiler::VTunePause(); // a module missing before is looked for again
    profiler::VTunePause();
    profiler::VTuneResume();
    EXPECT_EQ(pauses(), 2);
    EXPECT_EQ(resumes(), 1);
    ::dlclose(module);
}

} // namespace
