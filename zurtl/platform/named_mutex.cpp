#include <zurtl/platform/named_mutex.h>

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

// The object that every process of one name maps. `users` counts the processes that map it; the last one to let go
// removes the name. The count and the set-up are guarded by a file lock on the object, which the system drops when a
// process dies. A process that dies keeps its count, so its name stays until the system restarts.
struct NamedMutex::Shared {
    pthread_mutex_t mutex;
    std::uint32_t users;
};

// What this process knows of one mutex. Every handle of a name shares one mapping: the system finds a dead holder's
// mutex at the address through which it was taken, and a thread may release through another handle than the one it
// acquired with. The mapping therefore stays while a thread of the process holds the mutex, even when no handle is
// left, and a later handle of the name takes it up again.
struct NamedMutex::Mapping {
    Shared* shared = nullptr;
    int descriptor = -1; // -1 for a mutex without a name
    std::string objectName;
    unsigned handles = 0;                // guarded by the registry's lock
    std::atomic<std::uint64_t> owner{0}; // the token of the thread of this process that holds it, or 0
    unsigned depth = 0;                  // its holds; used by the holder only
};

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr long kNanosecondsPerMillisecond = 1'000'000;
constexpr long kNanosecondsPerSecond = 1'000'000'000;
// A wait measures by the clock that nobody sets. ThreadSanitizer does not watch the lock call that takes a clock, and
// would take every later release for a fault, so under it the wait measures by the wall clock.
#if defined(__SANITIZE_THREAD__)
constexpr clockid_t kWaitClock = CLOCK_REALTIME;
#else
constexpr clockid_t kWaitClock = CLOCK_MONOTONIC;
#endif

// Names may hold any byte, and shared-memory names may not hold '/': every byte outside a safe set is written as
// "%XX", so distinct names stay distinct.
std::string ObjectName(const std::string& name) {
    std::string object = "/zurtl-mutex.";
    for (const unsigned char c : name) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '.';
        if (safe) {
            object += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            object += escaped;
        }
    }
    return object;
}

bool InitMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) return false;
    const bool ready = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                       pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                       pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                       pthread_mutex_init(mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return ready;
}

void* MapShared(int descriptor, std::size_t size) {
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    return address == MAP_FAILED ? nullptr : address;
}

void LockFile(int descriptor) {
    while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {}
}

void UnlockFile(int descriptor) { flock(descriptor, LOCK_UN); }

// A number for the calling thread that no other thread of the process ever has, unlike system thread ids.
std::uint64_t ThisThreadToken() {
    static std::atomic<std::uint64_t> next{1};
    thread_local const std::uint64_t token = next.fetch_add(1, std::memory_order_relaxed);
    return token;
}

} // namespace

// The mappings of the process, by object name, and those of nameless mutexes still held after their handle went.
// Never destroyed: a handle may close during unload, and a held mapping must outlive every thread.
struct NamedMutex::Registry {
    std::mutex lock;
    std::map<std::string, Mapping*> named;
    std::vector<Mapping*> heldNameless;

    static Registry& Get() {
        static Registry* registry = Make();
        return *registry;
    }

private:
    static const bool madeAtLoad;

    // A process forked while another thread holds the lock would inherit it held for ever: forking waits for it.
    static Registry* Make() {
        auto* registry = new Registry; // NOLINT(cppcoreguidelines-owning-memory): outlives unload
        pthread_atfork([] { Get().lock.lock(); }, [] { Get().lock.unlock(); }, [] { Get().lock.unlock(); });
        return registry;
    }
};

// Made at load, before any host thread can open a handle. Made on the first handle instead, a process forked while a
// thread was still making it would inherit the half-made static, and its first handle would wait for it for ever.
const bool NamedMutex::Registry::madeAtLoad = (Get(), true);

std::unique_ptr<NamedMutex> NamedMutex::Open(const std::string& name) {
    if (name.empty()) {
        void* address = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (address == MAP_FAILED) return nullptr;
        auto* shared = static_cast<Shared*>(address);
        if (!InitMutex(&shared->mutex)) {
            munmap(address, sizeof(Shared));
            return nullptr;
        }
        auto mapping = std::make_unique<Mapping>();
        mapping->shared = shared;
        mapping->handles = 1;
        return std::unique_ptr<NamedMutex>(new NamedMutex(mapping.release()));
    }

    std::string objectName = ObjectName(name);
    if (objectName.size() > NAME_MAX) return nullptr;
    Registry& registry = Registry::Get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    if (const auto known = registry.named.find(objectName); known != registry.named.end()) {
        ++known->second->handles;
        return std::unique_ptr<NamedMutex>(new NamedMutex(known->second));
    }
    Mapping* mapping = MapObject(objectName);
    if (!mapping) return nullptr;
    mapping->handles = 1;
    registry.named.emplace(std::move(objectName), mapping);
    return std::unique_ptr<NamedMutex>(new NamedMutex(mapping));
}

NamedMutex::Mapping* NamedMutex::MapObject(const std::string& objectName) {
    for (;;) {
        const int descriptor = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerOnly);
        if (descriptor < 0) return nullptr;
        LockFile(descriptor);
        struct stat status {};
        if (fstat(descriptor, &status) != 0) {
            close(descriptor);
            return nullptr;
        }
        // The last user removed the name between our open and our lock: open afresh.
        if (status.st_nlink == 0) {
            close(descriptor);
            continue;
        }
        if (status.st_size == 0 && ftruncate(descriptor, sizeof(Shared)) != 0) {
            close(descriptor);
            return nullptr;
        }
        if (static_cast<std::size_t>(status.st_size) < sizeof(Shared) && status.st_size != 0) {
            close(descriptor); // not one of ours
            return nullptr;
        }
        auto* shared = static_cast<Shared*>(MapShared(descriptor, sizeof(Shared)));
        if (!shared) {
            close(descriptor);
            return nullptr;
        }
        // No process maps it: the object is new, or its maker died before setting it up.
        if (shared->users == 0 && !InitMutex(&shared->mutex)) {
            munmap(shared, sizeof(Shared));
            close(descriptor);
            return nullptr;
        }
        ++shared->users;
        UnlockFile(descriptor);
        auto* mapping = new Mapping; // NOLINT(cppcoreguidelines-owning-memory): the registry owns it
        mapping->shared = shared;
        mapping->descriptor = descriptor;
        mapping->objectName = objectName;
        return mapping;
    }
}

NamedMutex::NamedMutex(Mapping* mapping) : mapping_(mapping) {}

NamedMutex::~NamedMutex() {
    Registry& registry = Registry::Get();
    const std::lock_guard<std::mutex> guard(registry.lock);
    if (--mapping_->handles > 0) return;
    // Held, perhaps by a thread that will end holding it: the system must still find the mutex where it was taken.
    if (mapping_->owner.load(std::memory_order_relaxed) != 0) {
        if (mapping_->descriptor < 0) registry.heldNameless.push_back(mapping_);
        return;
    }
    if (mapping_->descriptor >= 0) {
        registry.named.erase(mapping_->objectName);
        LockFile(mapping_->descriptor);
        if (--mapping_->shared->users == 0) shm_unlink(mapping_->objectName.c_str());
    }
    munmap(mapping_->shared, sizeof(Shared));
    if (mapping_->descriptor >= 0) close(mapping_->descriptor); // drops the file lock
    delete mapping_;                                            // NOLINT(cppcoreguidelines-owning-memory)
}

NamedMutex::Wait NamedMutex::Acquire(unsigned milliseconds) {
    int result = 0;
    if (milliseconds == kWaitForever) {
        result = pthread_mutex_lock(&mapping_->shared->mutex);
    } else if (milliseconds == 0) {
        result = pthread_mutex_trylock(&mapping_->shared->mutex);
    } else {
        timespec deadline{};
        clock_gettime(kWaitClock, &deadline);
        const long long nanoseconds =
            deadline.tv_nsec + static_cast<long long>(milliseconds % 1000) * kNanosecondsPerMillisecond;
        deadline.tv_sec += static_cast<time_t>(milliseconds / 1000 + nanoseconds / kNanosecondsPerSecond);
        deadline.tv_nsec = static_cast<long>(nanoseconds % kNanosecondsPerSecond);
#if defined(__SANITIZE_THREAD__)
        result = pthread_mutex_timedlock(&mapping_->shared->mutex, &deadline);
#else
        result = pthread_mutex_clocklock(&mapping_->shared->mutex, kWaitClock, &deadline);
#endif
    }
    switch (result) {
        case 0:
            NoteAcquired();
            return Wait::kAcquired;
        case EBUSY:
        case ETIMEDOUT:
            return Wait::kTimedOut;
        case EOWNERDEAD:
            // The caller holds it now; marking it consistent keeps it usable for everybody after.
            pthread_mutex_consistent(&mapping_->shared->mutex);
            NoteAcquired();
            return Wait::kAbandoned;
        default:
            return Wait::kFailed;
    }
}

// Only the holder writes these, so they need no lock of their own. A holder of this process that died leaves its
// token behind; the next holder overwrites it.
void NamedMutex::NoteAcquired() {
    const std::uint64_t me = ThisThreadToken();
    if (mapping_->owner.load(std::memory_order_relaxed) == me) {
        ++mapping_->depth;
        return;
    }
    mapping_->owner.store(me, std::memory_order_relaxed);
    mapping_->depth = 1;
}

// A thread that does not hold the mutex never calls the system's unlock: it would only refuse, and tools that watch
// locks take such a call for a fault.
bool NamedMutex::Release() {
    const std::uint64_t me = ThisThreadToken();
    if (mapping_->owner.load(std::memory_order_relaxed) != me) return false;
    // Told before the unlock: the next holder writes them as soon as it is free.
    const unsigned depth = mapping_->depth;
    mapping_->depth = depth - 1;
    if (depth == 1) mapping_->owner.store(0, std::memory_order_relaxed);
    if (pthread_mutex_unlock(&mapping_->shared->mutex) == 0) return true;
    mapping_->depth = depth;
    mapping_->owner.store(me, std::memory_order_relaxed);
    return false;
}

} // namespace platform
