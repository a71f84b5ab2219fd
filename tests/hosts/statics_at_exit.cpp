// A host that leaves frames and subscribers alive when `main` returns, as games do with their globals: global ones,
// function-local statics made before anything asked for the event lists, and frames held by static pointers. The
// process must end with status 0 and no crash report.

#include <zurtl/core/events/flush_caches.h>
#include <zurtl/core/events/subscriber.h>
#include <zurtl/math/frames/mt_frame.h>

namespace {

struct FlushListener : subscriber<APP_EVT_FLUSH_CACHES> {
    void Receive(const APP_EVT_FLUSH_CACHES&) override {}
};

struct FrameListener : subscriber<mt::EvtBaseFrameChanged> {
    void Receive(const mt::EvtBaseFrameChanged&) override {}
};

mt::MTFrame g_world;
mt::MTFrame g_body(&g_world, nullptr);
FlushListener g_flushListener;

} // namespace

int main() {
    // Made before the first change event: the parent then comes before the event list, and dies after it would.
    static mt::MTFrame parent;
    static mt::MTFrame child(&parent, nullptr);
    static FrameListener frameListener;
    static mt::MTFrame* held = new mt::MTFrame(&parent, nullptr);
    (void)held;
    subscriber<APP_EVT_FLUSH_CACHES>::Send(APP_EVT_FLUSH_CACHES());
    return 0;
}
