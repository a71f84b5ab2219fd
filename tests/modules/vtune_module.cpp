// A module in place of the external sampling profiler's control module: it counts the calls it receives.

namespace {
int g_pauses = 0;
int g_resumes = 0;
} // namespace

extern "C" {

__attribute__((visibility("default"))) void VTPause() { ++g_pauses; }
__attribute__((visibility("default"))) void VTResume() { ++g_resumes; }
__attribute__((visibility("default"))) int TestPauseCount() { return g_pauses; }
__attribute__((visibility("default"))) int TestResumeCount() { return g_resumes; }
}
