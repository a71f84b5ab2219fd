// A host that leaves frames, subscribers and jobs alive when `main` returns, as games do with their globals: global
// ones, function-local statics made before anything asked for the event lists or the job list, and frames held by
// static pointers. The process must end with status 0 and no crash report.

#include <zurtl/core/events/flush_caches.h>
#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/time/job_list.h>
#include <zurtl/math/frames/mt_frame.h>

namespace {

struct FlushListener : subscriber<APP_EVT_FLUSH_CACHES> {
    void Receive(const APP_EVT_FLUSH_CACHES&) override {}
};

struct FrameListener : subscriber<mt::EvtBaseFrameChanged> {
    void Receive(const mt::EvtBaseFrameChanged&) override {}
};

// A job that waits to be started stands in no list, so making it makes no list either.
struct Job : Zu_sheduler::job {
    explicit Job(int delay) : job(delay, if_wrong_delay_execute_now()) {}
    void Action() override {}
};

Job g_waitingJob(-1);

mt::MTFrame g_world;
mt::MTFrame g_body(&g_world, nullptr);
FlushListener g_flushListener;

} // namespace

// Held by pointers that outlive `main`, as a host's singletons are: never freed, and never leaked either.
mt::MTFrame* g_heldFrame = nullptr;
Zu_sheduler::job* g_pendingJob = nullptr;

int main() {
    // Made before the first change event: the parent then comes before the event list, and dies after it would.
    static mt::MTFrame parent;
    static mt::MTFrame child(&parent, nullptr);
    static FrameListener frameListener;
    g_heldFrame = new mt::MTFrame(&parent, nullptr);
    subscriber<APP_EVT_FLUSH_CACHES>::Send(APP_EVT_FLUSH_CACHES());
    // Made after the waiting job, and still pending at exit.
    g_pendingJob = new Job(1000);
    return 0;
}
