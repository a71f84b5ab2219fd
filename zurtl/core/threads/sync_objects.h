#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <memory>

namespace platform {
class CriticalSection;
class NamedMutex;
} // namespace platform

namespace rtl {

/// Something a thread acquires and releases, for hosts that share data between threads. The owning thread may
/// acquire it again; each acquisition needs its release.
///
///     rtl::Mutex lock;
///     if (lock.Acquire(rtl::SyncObject::kInfinite) == rtl::SyncObject::kAcquired) { ...; lock.Release(); }
class ZURTL_API SyncObject {
public:
    /// Results of `Acquire`.
    static constexpr int kAcquired = 0;
    /// The time-out passed first; also a try with time-out 0 that found the object taken.
    static constexpr int kTimedOut = 0x7FFFFFFF;
    /// The object was abandoned by a thread that ended holding it (the caller holds it now), or the wait failed.
    static constexpr int kAbandonedOrFailed = -1;
    /// A time-out that waits without limit.
    static constexpr unsigned kInfinite = 0xFFFFFFFFu;

    SyncObject() = default;
    SyncObject(const SyncObject&) = delete;
    SyncObject& operator=(const SyncObject&) = delete;
    virtual ~SyncObject();

    /// Waits at most `timeout` milliseconds; one of the results above.
    virtual int Acquire(unsigned timeout) = 0;
    /// Releases one hold.
    virtual bool Release() = 0;
};

/// A lock of this process (a critical section). Any thread may call.
class ZURTL_API Mutex : public SyncObject {
public:
    Mutex();
    /// Gives up the destroying thread's holds, if it has any.
    ~Mutex() override;

    /// Time-out 0 tries once (`kTimedOut` when another thread holds the lock); any other time-out waits without
    /// limit, then returns `kAcquired`.
    int Acquire(unsigned timeout) override;
    /// Leaves once; always true.
    bool Release() override;

private:
    std::unique_ptr<platform::CriticalSection> section_;
};

/// Raised when a system mutex cannot be made.
class ZURTL_API InvalidSyncObject : public ZuException {
public:
    InvalidSyncObject() = default;
    InvalidSyncObject(const InvalidSyncObject&) = default;
    ~InvalidSyncObject() override;
};

/// A mutex that processes share by name: every `GlobalMutex` of one name, in any process of this user, is the same
/// lock. An empty name makes a lock that nothing else can open. Any thread may call.
class ZURTL_API GlobalMutex : public SyncObject {
public:
    /// Opens the mutex of this name, creating it not held; raises `InvalidSyncObject` when that fails.
    explicit GlobalMutex(const com::zustring& name);
    /// Releases one hold (harmless when the caller holds none) and closes the handle.
    ~GlobalMutex() override;

    /// `kAcquired`, `kTimedOut`, or `kAbandonedOrFailed`.
    int Acquire(unsigned timeout) override;
    /// False when the caller did not hold the mutex.
    bool Release() override;

    [[nodiscard]] const com::zustring& GetName() const noexcept { return name_; }

private:
    std::unique_ptr<platform::NamedMutex> mutex_;
    com::zustring name_;
};

} // namespace rtl
