#include <zurtl/files/cache/cache_policy.h>

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/text/global_outputs.h>

#include <algorithm>
#include <cstdint>
#include <typeinfo>

namespace rtl {
namespace {

ZuBBVar g_enableCache("rtl_enableCache", "0", "A", "Enable caching resources", true);
ZuBBVar g_debugCaches("rtl_debugCaches", "0", "A", "Show cache debug infromation", true);

void LogHelper(const std::type_info& helper, const char* what) {
    if (g_debugCaches.GetInt() == 0) return;
    *g_pLog << "Resource from cache: " << com::TypeName(helper, true) << what << endl;
}

constexpr const char* kCreated = ", has been created";
constexpr const char* kDestroyed = ", has been destroyed";

} // namespace

FppCachePolicyTime::~FppCachePolicyTime() { Flush(); }

void FppCachePolicyTime::SetTimes(unsigned lifetime, unsigned period) {
    m_lifetime = lifetime;
    // The job list counts delays in an int; a longer period would make every later sweep fail to be scheduled.
    m_period = std::min<unsigned>(period, kLongestPeriod);
}

void FppCachePolicyTime::Register(const fpp<Resource>& resource) {
    if (g_enableCache.GetInt() == 0 || resource.empty()) return;
    const bool held = std::any_of(m_held.begin(), m_held.end(),
                                  [&resource](const Entry& entry) { return entry.resource == resource; });
    if (held) return;
    // Whatever can fail comes first, so that a failed registration holds nothing.
    m_held.reserve(m_held.size() + 1);
    if (m_held.empty()) CreateJob();
    m_held.push_back(Entry{resource, 0});
}

void FppCachePolicyTime::Flush() {
    delete m_job; // takes it off the job list
    m_job = nullptr;
    // Emptied before the resources go, in case one of them registers another while it is destroyed.
    std::vector<Entry> held;
    held.swap(m_held);
}

void FppCachePolicyTime::Receive(const APP_EVT_FLUSH_CACHES&) { Flush(); }

void FppCachePolicyTime::OnScheduledTime() {
    // The job list deletes the job that has just run.
    m_job = nullptr;
    // Entries go after the sweep has looked at all of them: a resource that goes may release others that we hold.
    std::vector<fpp<Resource>> released;
    std::erase_if(m_held, [this, &released](Entry& entry) {
        const bool onlyUs = entry.resource->GetRefCount() == 1;
        // Idle time stops growing at the largest count, which every lifetime reaches.
        entry.idle = onlyUs ? entry.idle + std::min(m_period, UINT32_MAX - entry.idle) : 0;
        if (entry.idle < m_lifetime) return false;
        released.push_back(entry.resource);
        return true;
    });
    if (!m_held.empty()) CreateJob();
}

// A sweep is at least a tick away, so that one sweep never schedules the next for the same tick.
void FppCachePolicyTime::CreateJob() { m_job = new SweepJob(static_cast<int>(std::max(m_period, 1u)), this); }

CachedHelper::~CachedHelper() = default;
SCachedHelper::~SCachedHelper() = default;
CachedRegHelper::~CachedRegHelper() = default;
SCachedRegHelper::~SCachedRegHelper() = default;

void CachedRegHelper::Register(CachedHelper* helper) {
    helper->m_registry = this;
    LogHelper(typeid(*helper), kCreated);
}

void CachedRegHelper::Unregister(CachedHelper* helper) { LogHelper(typeid(*helper), kDestroyed); }

void SCachedRegHelper::Register(SCachedHelper* helper) {
    helper->m_registry = this;
    LogHelper(typeid(*helper), kCreated);
}

void SCachedRegHelper::Unregister(SCachedHelper* helper) { LogHelper(typeid(*helper), kDestroyed); }

} // namespace rtl
