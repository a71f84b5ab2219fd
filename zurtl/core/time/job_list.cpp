#include <zurtl/core/time/job_list.h>

#include <zurtl/core/internal/until_unload.h>

#include <algorithm>
#include <list>
#include <memory>

namespace Zu_sheduler {

namespace {

// Freed at unload rather than with the static objects, which a job made before the list (one waiting for `Start`,
// or a copy) would outlive.
rtl::UntilUnload<std::list<job*>> g_jobs;

std::list<job*>& Jobs() { return g_jobs.Get(); }

[[gnu::destructor]] void FreeJobList() { g_jobs.Free(); }

// The `AddTicks` call under way (0: none) and the generation of the job whose action runs in it.
struct Running {
    unsigned long long call = 0;
    int generation = 0;
};
Running g_running;
unsigned long long g_lastCall = 0;

// Sets the running state for one scope and puts the previous one back however the scope ends.
class RunningScope {
public:
    explicit RunningScope(Running now) : m_saved(g_running) { g_running = now; }
    ~RunningScope() { g_running = m_saved; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    Running m_saved;
};

// Jobs made by an action that was itself made in the same call are put off to the next tick at the soonest.
constexpr int kGenerationsPerCall = 1;

} // namespace

job::wrong_delay::~wrong_delay() = default;

job::job(int delay) : m_delay(delay) {
    if (delay < 0) throw wrong_delay();
    NoteMaker();
    Initialize();
}

job::job(int delay, if_wrong_delay_execute_now) : m_delay(delay) {
    if (delay < 0) {
        m_runNow = true;
        return;
    }
    NoteMaker();
    Initialize();
}

job::~job() {
    auto& jobs = Jobs();
    const auto entry = std::find(jobs.begin(), jobs.end(), this);
    if (entry == jobs.end()) return;
    const auto following = std::next(entry);
    if (following != jobs.end()) (*following)->m_delay += m_delay;
    jobs.remove(this);
}

int job::ExecuteTime() const {
    int ticks = 0;
    for (const job* listed : Jobs()) {
        ticks += listed->m_delay;
        if (listed == this) break;
    }
    return ticks;
}

void job::Flush() {
    auto& jobs = Jobs();
    while (!jobs.empty()) delete jobs.front();
}

void job::NoteMaker() {
    if (g_running.call == 0) return;
    m_madeInCall = g_running.call;
    m_generation = g_running.generation + 1;
    if (m_generation > kGenerationsPerCall) m_delay = std::max(m_delay, 1);
}

void job::Initialize() {
    auto& jobs = Jobs();
    auto place = jobs.begin();
    for (; place != jobs.end(); ++place) {
        if (m_delay <= (*place)->m_delay) {
            (*place)->m_delay -= m_delay;
            break;
        }
        m_delay -= (*place)->m_delay;
    }
    jobs.insert(place, this);
}

void job::Execute() {
    const int overshoot = m_delay;
    {
        const int generation = m_madeInCall == g_running.call ? m_generation : 0;
        const RunningScope running({g_running.call, generation});
        Action();
    }
    // An action may have deleted its own job, or taken it off the list; then the list no longer holds it. It may
    // also have made a job due now, which now stands before this one.
    auto& jobs = Jobs();
    const auto entry = std::find(jobs.begin(), jobs.end(), this);
    if (entry == jobs.end()) return;
    if (m_delay < 1) {
        delete this;
        return;
    }
    // Asked to run again: due after its new delay from now, among the others, which keep their due ticks.
    const int again = m_delay;
    const auto following = jobs.erase(entry);
    if (following != jobs.end()) (*following)->m_delay += overshoot;
    m_delay = again;
    Initialize();
}

void job::RunNow(job* made) {
    const std::unique_ptr<job> owned(made);
    owned->Action();
}

void AddTicks(int n) {
    auto& jobs = Jobs();
    if (n < 1 || jobs.empty()) return;
    const RunningScope running({++g_lastCall, 0});
    jobs.front()->m_delay -= n;
    while (!jobs.empty() && jobs.front()->m_delay < 1) jobs.front()->Execute();
}

} // namespace Zu_sheduler
