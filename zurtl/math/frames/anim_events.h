#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/frames/anim_frame.h>

/// Two ready handlers of animated frames.
///
///     mt::ZuPAnimInverseCycle pingPong;
///     door.SetEventHandler(&pingPong);   // plays to the end, back to the start, and again
///
/// Handlers keep no state of their own, so one handler may serve many frames. One thread at a time.
namespace mt {

/// Turns the frame round: at the end of its animation when its time has just advanced there, and at the start when
/// a step would take it below 0. A frame that is already on its way back past the end keeps going back.
class ZURTL_API ZuPAnimInverseCycle : public MTAnimEvent {
public:
    virtual ~ZuPAnimInverseCycle() = default;
    void OnEvent(AnimFrame* frame, int code) override;
};

/// Starts a new cycle where the last one ended: later `SetTime` calls count from the absolute time before the
/// last move, so a frame driven by a running clock loops.
class ZURTL_API ZuPAnimNewCycle : public MTAnimEvent {
public:
    virtual ~ZuPAnimNewCycle() = default;
    void OnEvent(AnimFrame* frame, int code) override;
};

} // namespace mt
