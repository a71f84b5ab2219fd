#include <zurtl/core/threads/thread.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/system_thread.h>

namespace rtl {
namespace {

// Long enough for any thread that waits or sleeps to have unwound.
constexpr unsigned kStopGraceMilliseconds = 250;

} // namespace

Thread::Thread() : thread_(std::make_unique<platform::SystemThread>()) {}

Thread::~Thread() { Stop(); }

bool Thread::Start() {
    return thread_->Start([](void* object) { ThreadProc(object); }, this);
}

unsigned long Thread::GetSystemID() const { return thread_->Id(); }

// Ending a thread between two arbitrary instructions could leave the allocator's or the host's locks held for
// ever, and the object half used: a thread that neither waits nor polls is waited for, and told about.
void Thread::Stop() {
    if (!thread_->IsStarted()) return;
    // Destroyed by its own Run: the thread ends when Run returns.
    if (thread_->IsCaller()) {
        thread_->Detach();
        return;
    }
    thread_->RequestStop();
    if (thread_->JoinWithin(kStopGraceMilliseconds)) return;
    g_pError->Printf("rtl::Thread: waiting for thread %lu to end: its Run neither returns, nor waits, nor checks "
                     "IsStopRequested\n",
                     GetSystemID());
    thread_->Join();
}

bool Thread::IsStopRequested() const { return thread_->IsStopRequested(); }

unsigned long Thread::ThreadProc(void* object) {
    static_cast<Thread*>(object)->Run();
    return 1;
}

} // namespace rtl
