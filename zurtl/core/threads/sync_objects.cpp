/*
 * Puts process-local and named locks behind one acquire and release interface, translating the
 * platform results into the `SyncObject` codes. Each lock object owns its platform primitive and
 * forwards to it.
 */
#include <zurtl/core/threads/sync_objects.h>

#include <zurtl/platform/critical_section.h>
#include <zurtl/platform/named_mutex.h>

#include <string>

namespace rtl {

SyncObject::~SyncObject() = default;

Mutex::Mutex() : section_(std::make_unique<platform::CriticalSection>()) {}

Mutex::~Mutex() = default; // the section gives up the destroying thread's holds

int Mutex::Acquire(unsigned timeout) {
    if (timeout == 0) return section_->TryEnter() ? kAcquired : kTimedOut;
    section_->Enter();
    return kAcquired;
}

bool Mutex::Release() {
    section_->Leave();
    return true;
}

InvalidSyncObject::~InvalidSyncObject() = default;

GlobalMutex::GlobalMutex(const com::zustring& name)
    : mutex_(platform::NamedMutex::Open(std::string(name.c_str()))), name_(name) {
    // Throwing here means the destructor never runs for this object, so its unconditional
    // `mutex_->Release()` does not meet a null pointer.
    if (!mutex_) throw InvalidSyncObject();
}

GlobalMutex::~GlobalMutex() { mutex_->Release(); }

int GlobalMutex::Acquire(unsigned timeout) {
    // The time-out is passed on unconverted, so both constants for an endless wait must have the
    // same value.
    static_assert(kInfinite == platform::NamedMutex::kWaitForever);
    switch (mutex_->Acquire(timeout)) {
        case platform::NamedMutex::Wait::kAcquired:
            return kAcquired;
        case platform::NamedMutex::Wait::kTimedOut:
            return kTimedOut;
        case platform::NamedMutex::Wait::kAbandoned:
        case platform::NamedMutex::Wait::kFailed:
            break;
    }
    // Abandoned and failed waits share the result -1, so the caller cannot tell from it whether it
    // now holds the mutex.
    return kAbandonedOrFailed;
}

bool GlobalMutex::Release() { return mutex_->Release(); }

} // namespace rtl
