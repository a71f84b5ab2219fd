#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/frames/base_frame.h>
#include <zurtl/math/frames/modificator.h>
#include <zurtl/math/matrix.h>

#include <cstdint>

/// A frame whose local matrix a modificator computes for the frame's time (milliseconds).
///
///     mt::MTContainer tracks;
///     tracks.AddKeyPosition(1000, mt::Vector3(0, 0, 10));
///     mt::AnimFrame door;
///     door.SetUsingModificator(&tracks);
///     door.UpdateTime(16);                          // the matrix follows, and the change pass runs
///
/// Every move of the time asks the modificator again and runs the change pass of `mt::BaseFrame`; then, when the
/// modificator has run out, the event handler hears `kRunOut`. A move that would take the time below 0 (or below
/// the cycle start) changes nothing and the handler hears `kBeforeStart`. The modificator and the handler are not
/// owned: the caller keeps them alive while the frame uses them, or clears them first. One thread at a time.
namespace mt {

class AnimFrame;

/// Told by an animated frame when its animation has run out or its time would run below the start.
class ZURTL_API MTAnimEvent {
public:
    enum Code {
        /// The modificator answered `kMTMRunOut` after the time moved.
        kRunOut = 1,
        /// The time asked for lies before the start; nothing moved.
        kBeforeStart = 2,
    };

    virtual void OnEvent(AnimFrame* frame, int code) = 0;

protected:
    // Frames never delete their handlers.
    ~MTAnimEvent() = default;
};

class ZURTL_API AnimFrame : public BaseFrame {
public:
    AnimFrame() = default;
    ~AnimFrame() override;

    MatrixAf* GetMatrix(MatrixAf* out, const BaseFrame* rel) const override;
    [[nodiscard]] const MatrixAf& GetWorldMatrix() const override;
    /// While locked, `SetTime` does nothing. Returns the flag.
    virtual bool SetTimeLocked(bool locked);
    using BaseFrame::GetMatrix;

    /// Null leaves the identity. Nothing is recomputed until the time moves.
    void SetUsingModificator(const MTModificator* modificator) { m_modificator = modificator; }
    [[nodiscard]] const MTModificator* GetUsingModificator() const { return m_modificator; }
    /// Null for none.
    void SetEventHandler(MTAnimEvent* handler) { m_handler = handler; }
    [[nodiscard]] MTAnimEvent* GetEventHandler() const { return m_handler; }

    /// The modificator's matrix at `time`; identity, going on, without one.
    MTMResult GetTransform(MatrixAf* out, unsigned time) const;

    /// Moves the time by `delta` milliseconds, backwards while the reverse flag is set. 0 recomputes the matrix at
    /// the current time.
    void UpdateTime(int delta);
    /// Sets the time to `t` less the cycle start, unless the time is locked.
    void SetTime(unsigned t);

    /// The looped flag of the tree's root (read through `GetLooped`).
    void SetLooped(bool looped) { m_looped = looped; }

    [[nodiscard]] unsigned GetTime() const { return m_time; }
    /// The time before the last move.
    [[nodiscard]] unsigned GetPrevTime() const { return m_prevTime; }
    /// Taken off the absolute times that `SetTime` receives.
    [[nodiscard]] unsigned GetCycleStart() const { return m_cycleStart; }
    void SetCycleStart(unsigned start) { m_cycleStart = start; }
    [[nodiscard]] bool IsReversed() const { return m_reversed; }
    void SetReversed(bool reversed) { m_reversed = reversed; }
    [[nodiscard]] bool IsTimeLocked() const { return m_timeLocked; }

private:
    /// Takes the matrix at the new time, runs the change pass, then tells the handler when the animation ran out.
    void Moved();
    void Tell(int code);

    const MTModificator* m_modificator = nullptr;
    MTAnimEvent* m_handler = nullptr;
    MatrixAf m_current = MatrixAf::ms_identity;
    std::uint32_t m_time = 0;
    std::uint32_t m_prevTime = 0;
    std::uint32_t m_cycleStart = 0;
    bool m_reversed = false;
    bool m_timeLocked = false;
};

} // namespace mt
