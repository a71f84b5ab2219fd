#pragma once

#include <zurtl/core/events/flush_caches.h>
#include <zurtl/core/export.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/time/member_job.h>

#include <cstdint>
#include <vector>

namespace rtl {

/// Keeps loaded resources alive for a while after their last user lets go, so that one needed again soon is not
/// loaded twice. A registered resource is held by one extra reference; a sweep, run as a job of the process-wide
/// list every `period` ticks of `Zu_sheduler::AddTicks`, adds the period to the idle time of each resource that
/// nobody else holds (and clears it for the others), and lets go of those idle for `lifetime` ticks or more.
/// Caching is off unless the console variable `rtl_enableCache` is non-zero. `rtl_flushcaches`
/// (`APP_EVT_FLUSH_CACHES`) lets go of everything at once.
///
///     rtl::FppCachePolicyTime cache;
///     cache.Register(fpp<Resource>(texture));          // held until it idles two sweeps in a row
///     Zu_sheduler::AddTicks(1);                         // once a frame, by the host
///
/// A policy owns its sweep job, so it is not copyable. One thread: the one that ticks the job list.
class ZURTL_API FppCachePolicyTime : public subscriber<APP_EVT_FLUSH_CACHES> {
public:
    static constexpr std::uint32_t kDefaultLifetime = 10000;
    static constexpr std::uint32_t kDefaultPeriod = 5000;
    /// The longest delay of the job list: a longer period is taken as this.
    static constexpr std::uint32_t kLongestPeriod = INT32_MAX;

    FppCachePolicyTime() = default;
    FppCachePolicyTime(const FppCachePolicyTime&) = delete;
    FppCachePolicyTime& operator=(const FppCachePolicyTime&) = delete;
    /// Lets go of everything held.
    virtual ~FppCachePolicyTime();

    /// The idle ticks after which a resource goes, and the ticks between sweeps (at most `kLongestPeriod`); a sweep
    /// already due keeps its time.
    void SetTimes(unsigned lifetime, unsigned period);
    /// Holds the resource while caching is on; an empty pointer, or a resource held already, is not held again. A
    /// registration that fails (memory) holds nothing.
    void Register(const fpp<Resource>& resource);
    /// Lets go of everything and cancels the sweep.
    void Flush();
    void Receive(const APP_EVT_FLUSH_CACHES& event) override;

    /// The resources held now, for listings.
    [[nodiscard]] std::size_t GetHeldCount() const { return m_held.size(); }

private:
    struct Entry {
        fpp<Resource> resource;
        std::uint32_t idle = 0;
    };

    void OnScheduledTime();
    void CreateJob();

    using SweepJob = members_helper<FppCachePolicyTime, &FppCachePolicyTime::OnScheduledTime>;

    std::uint32_t m_lifetime = kDefaultLifetime;
    std::uint32_t m_period = kDefaultPeriod;
    SweepJob* m_job = nullptr;
    std::vector<Entry> m_held;
};

/// A host's cache helper, which makes and destroys one cached resource and tells a registry of both.
class ZURTL_API CachedHelper {
public:
    CachedHelper() = default;
    CachedHelper(const CachedHelper&) = default;
    CachedHelper& operator=(const CachedHelper&) = default;
    virtual ~CachedHelper();

    /// The registry that the helper last told; null before.
    class CachedRegHelper* m_registry = nullptr;
};

/// The same for helpers of the second kind.
class ZURTL_API SCachedHelper {
public:
    SCachedHelper() = default;
    SCachedHelper(const SCachedHelper&) = default;
    SCachedHelper& operator=(const SCachedHelper&) = default;
    virtual ~SCachedHelper();

    class SCachedRegHelper* m_registry = nullptr;
};

/// The registry that cache helpers tell when they make or destroy a resource: it remembers itself in the helper
/// and, while `rtl_debugCaches` is non-zero, logs "Resource from cache: <class>, has been created" (or destroyed).
class ZURTL_API CachedRegHelper {
public:
    CachedRegHelper() = default;
    CachedRegHelper(const CachedRegHelper&) = default;
    CachedRegHelper& operator=(const CachedRegHelper&) = default;
    virtual ~CachedRegHelper();

protected:
    virtual void Register(CachedHelper* helper);
    virtual void Unregister(CachedHelper* helper);
};

class ZURTL_API SCachedRegHelper {
public:
    SCachedRegHelper() = default;
    SCachedRegHelper(const SCachedRegHelper&) = default;
    SCachedRegHelper& operator=(const SCachedRegHelper&) = default;
    virtual ~SCachedRegHelper();

protected:
    virtual void Register(SCachedHelper* helper);
    virtual void Unregister(SCachedHelper* helper);
};

} // namespace rtl
