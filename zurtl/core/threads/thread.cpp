#include <zurtl/core/threads/thread.h>

#include <zurtl/platform/system_thread.h>

namespace rtl {

Thread::Thread() : thread_(std::make_unique<platform::SystemThread>()) {}

Thread::~Thread() { Stop(); }

bool Thread::Start() {
    return thread_->Start([](void* object) { ThreadProc(object); }, this);
}

unsigned long Thread::GetSystemID() const { return thread_->Id(); }

void Thread::Stop() { thread_->StopAndJoin(); }

unsigned long Thread::ThreadProc(void* object) {
    static_cast<Thread*>(object)->Run();
    return 1;
}

} // namespace rtl
