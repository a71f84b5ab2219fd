#include <zurtl/math/frames/anim_events.h>

namespace mt {

void ZuPAnimInverseCycle::OnEvent(AnimFrame* frame, int code) {
    // A step back that still lies past the end runs out again; turning then would swing the frame for ever between
    // two times beyond its last key.
    if (code == kRunOut && frame->GetTime() <= frame->GetPrevTime()) return;
    frame->SetReversed(!frame->IsReversed());
}

void ZuPAnimNewCycle::OnEvent(AnimFrame* frame, int /*code*/) {
    // The frame's times count from the cycle start; the new start is absolute, as `SetTime` takes it.
    frame->SetCycleStart(frame->GetCycleStart() + frame->GetPrevTime());
}

} // namespace mt
