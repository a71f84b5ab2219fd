#include <zurtl/platform/named_mutex.h>

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace platform {

// The object that every handle of one name maps. `users` counts the open handles of all processes; the last one to
// close removes the name. The count and the set-up are guarded by a file lock on the object, which the system drops
// when a process dies. A process that dies keeps its count, so its name stays until the system restarts.
struct NamedMutex::Shared {
    pthread_mutex_t mutex;
    std::uint32_t users;
};

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr long kNanosecondsPerMillisecond = 1'000'000;
constexpr long kNanosecondsPerSecond = 1'000'000'000;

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

} // namespace

std::unique_ptr<NamedMutex> NamedMutex::Open(const std::string& name) {
    if (name.empty()) {
        void* address = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (address == MAP_FAILED) return nullptr;
        auto* shared = static_cast<Shared*>(address);
        if (!InitMutex(&shared->mutex)) {
            munmap(address, sizeof(Shared));
            return nullptr;
        }
        return std::unique_ptr<NamedMutex>(new NamedMutex(shared, -1, std::string()));
    }

    std::string objectName = ObjectName(name);
    if (objectName.size() > NAME_MAX) return nullptr;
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
        // No open handle anywhere: the object is new, or its maker died before setting it up.
        if (shared->users == 0 && !InitMutex(&shared->mutex)) {
            munmap(shared, sizeof(Shared));
            close(descriptor);
            return nullptr;
        }
        ++shared->users;
        UnlockFile(descriptor);
        return std::unique_ptr<NamedMutex>(new NamedMutex(shared, descriptor, std::move(objectName)));
    }
}

NamedMutex::NamedMutex(Shared* shared, int descriptor, std::string objectName)
    : shared_(shared), descriptor_(descriptor), objectName_(std::move(objectName)) {}

NamedMutex::~NamedMutex() {
    if (descriptor_ >= 0) {
        LockFile(descriptor_);
        if (--shared_->users == 0) shm_unlink(objectName_.c_str());
    }
    munmap(shared_, sizeof(Shared));
    if (descriptor_ >= 0) close(descriptor_); // drops the file lock
}

NamedMutex::Wait NamedMutex::Acquire(unsigned milliseconds) {
    int result = 0;
    if (milliseconds == kWaitForever) {
        result = pthread_mutex_lock(&shared_->mutex);
    } else if (milliseconds == 0) {
        result = pthread_mutex_trylock(&shared_->mutex);
    } else {
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        const long long nanoseconds =
            deadline.tv_nsec + static_cast<long long>(milliseconds % 1000) * kNanosecondsPerMillisecond;
        deadline.tv_sec += static_cast<time_t>(milliseconds / 1000 + nanoseconds / kNanosecondsPerSecond);
        deadline.tv_nsec = static_cast<long>(nanoseconds % kNanosecondsPerSecond);
        result = pthread_mutex_clocklock(&shared_->mutex, CLOCK_MONOTONIC, &deadline);
    }
    switch (result) {
        case 0:
            return Wait::kAcquired;
        case EBUSY:
        case ETIMEDOUT:
            return Wait::kTimedOut;
        case EOWNERDEAD:
            // The caller holds it now; marking it consistent keeps it usable for everybody after.
            pthread_mutex_consistent(&shared_->mutex);
            return Wait::kAbandoned;
        default:
            return Wait::kFailed;
    }
}

bool NamedMutex::Release() { return pthread_mutex_unlock(&shared_->mutex) == 0; }

} // namespace platform
