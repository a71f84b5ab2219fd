#pragma once

#include <zurtl/core/export.h>

#include <cstdint>

/// The intrusive reference count of files and chunk trees. An object made with `ZuReferenced::New` starts owned once
/// by its creator and deletes itself when the last reference is released; one on the stack, a member or a static is
/// counted too but never deleted. Counts are plain: one thread at a time.
///
///     ZuChunk* chunk = ZuReferenced::New<ZuChunk>();   // count 1
///     ZuReferenced::AddRef(chunk);                     // count 2
///     ZuReferenced::Release(chunk);                    // count 1, chunk still set
class ZURTL_API ZuReferenced {
public:
    ZuReferenced();
    ZuReferenced(const ZuReferenced&) : ZuReferenced() {}
    ZuReferenced& operator=(const ZuReferenced&) { return *this; }
    virtual ~ZuReferenced();

    /// Makes `T` on the heap, owned once by the caller.
    template <typename T, typename... Args>
    static T* New(Args&&... args) {
        ms_bNewCalled = true;
        return new T(static_cast<Args&&>(args)...);
    }

    /// Takes one more reference; null is allowed.
    static void AddRef(ZuReferenced* object) {
        if (object) ++object->m_refCount;
    }
    /// Gives one reference back and clears the holder; a heap object at count 0 is destroyed. Null is allowed.
    template <typename T>
    static void Release(T*& holder) {
        ReleaseObject(holder);
        holder = nullptr;
    }
    static void ReleaseObject(ZuReferenced* object);

    [[nodiscard]] std::int32_t GetRefCount() const { return m_refCount; }
    [[nodiscard]] bool IsOnHeap() const { return (m_heapFlag & 1) != 0; }

    /// Set immediately before `new` of a counted object; the constructor consumes it.
    static void MarkNextOnHeap() { ms_bNewCalled = true; }

private:
    std::int32_t m_refCount;
    std::uint32_t m_heapFlag;

    static thread_local bool ms_bNewCalled;
};
