#pragma once

#include <memory>
#include <string>

namespace platform {

/// A mutex that processes of this user share by name; the holding thread may take it again, and each acquisition
/// needs its release. A mutex whose holder ended (thread or process) without releasing it is handed to the next
/// waiter, who learns it was abandoned. An empty name gives a mutex that no other handle can open.
///
/// The object behind a name lives while some handle of it is open in any process. Each handle is used by one thread
/// at a time; handles of one name may be used on many threads and in many processes.
class NamedMutex {
public:
    enum class Wait { kAcquired, kTimedOut, kAbandoned, kFailed };
    static constexpr unsigned kWaitForever = 0xFFFFFFFFu;

    /// Opens the mutex of this name, creating it not held when it does not exist; null when that fails.
    static std::unique_ptr<NamedMutex> Open(const std::string& name);

    /// Closes the handle. It does not release holds: a thread that ends holding the mutex leaves it abandoned.
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    /// Waits at most `milliseconds` (`kWaitForever`: without limit; 0: one try). After `kAbandoned` the caller holds
    /// the mutex, as after `kAcquired`.
    Wait Acquire(unsigned milliseconds);
    /// Releases one hold, through whichever handle of the name; false when the calling thread holds none.
    bool Release();

private:
    struct Shared;
    struct Mapping;
    struct Registry;
    explicit NamedMutex(Mapping* mapping);
    static Mapping* MapObject(const std::string& objectName);
    void NoteAcquired();

    Mapping* mapping_;
};

} // namespace platform
