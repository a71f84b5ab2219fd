#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

/// A lock of this process that the holding thread may take again; each `Enter` needs its `Leave`. Any thread may
/// call; destroying a section that another thread holds is a fault of the caller.
class CriticalSection {
public:
    CriticalSection() = default;
    /// Gives up the destroying thread's holds first.
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    /// Takes the section when it is free or already the caller's; false when another thread holds it.
    bool TryEnter();
    /// Leaves once; does nothing for a thread that does not hold the section.
    void Leave();
    [[nodiscard]] bool IsHeldByCaller() const noexcept;

private:
    void NoteEntered() noexcept;

    std::recursive_mutex mutex_;
    // Written only by the holder; read by others only to learn that they are not it.
    std::atomic<std::thread::id> owner_{};
    unsigned depth_ = 0;
};

} // namespace platform
