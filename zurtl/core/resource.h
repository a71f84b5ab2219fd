#pragma once

#include <zurtl/core/export.h>

#include <cstdint>
#include <utility>

/// The reference-counted base of frames, controllers, cached file data and cache policies. Always made on the heap
/// and held through `fpp`; it is destroyed when its last `fpp` lets go. One thread at a time.
class ZURTL_API Resource {
public:
    constexpr Resource() = default;
    Resource(const Resource&) : Resource() {}
    Resource& operator=(const Resource&) { return *this; }
    virtual ~Resource();

    void AddRef() { ++m_refCount; }
    void ReleaseRef() {
        if (--m_refCount == 0) delete this;
    }
    [[nodiscard]] std::int32_t GetRefCount() const { return m_refCount; }

private:
    friend class fictive_null;
    std::int32_t m_refCount = 0;
};

/// The placeholder at which every empty `fpp` points; it starts counted once, so it is never destroyed.
class ZURTL_API fictive_null : public Resource {
public:
    constexpr fictive_null() { m_refCount = 1; }
    ~fictive_null() override;
};

/// The one placeholder object; it exists before any load-time object and is never destroyed.
extern ZURTL_API fictive_null& nil;

/// A counted pointer to a `Resource`-derived `T` that is never null: empty, it points at `nil`.
///
///     fpp<mt::BaseFrame> frame(new mt::MTFrame);   // count 1
///     fpp<mt::BaseFrame> other = frame;            // count 2
///     frame = fpp<mt::BaseFrame>();                // count 1; frame is empty
template <typename T>
class fpp {
public:
    fpp() : target_(&nil) { target_->AddRef(); }
    fpp(T* object) : target_(object ? static_cast<Resource*>(object) : &nil) { target_->AddRef(); } // NOLINT
    fpp(const fpp& other) : target_(other.target_) { target_->AddRef(); }
    template <typename U>
    fpp(const fpp<U>& other) : target_(other.target_) { // NOLINT: converts as the pointers do
        static_cast<void>(static_cast<T*>(static_cast<U*>(nullptr)));
        target_->AddRef();
    }
    ~fpp() { target_->ReleaseRef(); }

    /// Copies and swaps: the copy counts the new target before the old one lets go, so self-assignment is harmless.
    fpp& operator=(fpp other) {
        std::swap(target_, other.target_);
        return *this;
    }

    [[nodiscard]] bool empty() const { return target_ == &nil; }
    explicit operator bool() const { return !empty(); }
    /// The object, or null when empty.
    [[nodiscard]] T* get() const { return empty() ? nullptr : static_cast<T*>(target_); }
    T* operator->() const { return static_cast<T*>(target_); }
    T& operator*() const { return *static_cast<T*>(target_); }
    bool operator==(const fpp& other) const { return target_ == other.target_; }

private:
    template <typename U>
    friend class fpp;
    Resource* target_;
};
