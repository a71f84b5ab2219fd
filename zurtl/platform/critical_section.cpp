#include <zurtl/platform/critical_section.h>

namespace platform {

CriticalSection::~CriticalSection() {
    while (IsHeldByCaller()) Leave();
}

void CriticalSection::Enter() {
    mutex_.lock();
    NoteEntered();
}

bool CriticalSection::TryEnter() {
    if (!mutex_.try_lock()) return false;
    NoteEntered();
    return true;
}

void CriticalSection::Leave() {
    if (!IsHeldByCaller()) return;
    if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

bool CriticalSection::IsHeldByCaller() const noexcept {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void CriticalSection::NoteEntered() noexcept {
    if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

} // namespace platform
