/*
 * Moves a frame's time by a step or to an absolute value and recomputes the local matrix, refusing
 * a move below the start before any state changes.
 */
#include <zurtl/math/frames/anim_frame.h>

#include <cstdint>

namespace mt {

AnimFrame::~AnimFrame() = default;

MatrixAf* AnimFrame::GetMatrix(MatrixAf* out, const BaseFrame* rel) const { return MatrixFrom(m_current, out, rel); }

const MatrixAf& AnimFrame::GetWorldMatrix() const { return WorldFrom(m_current); }

bool AnimFrame::SetTimeLocked(bool locked) {
    m_timeLocked = locked;
    return locked;
}

MTMResult AnimFrame::GetTransform(MatrixAf* out, unsigned time) const {
    if (m_modificator) return m_modificator->GetTransform(out, time);
    *out = MatrixAf::ms_identity;
    return kMTMGoesOn;
}

void AnimFrame::UpdateTime(int delta) {
    // Wide, so that reversing the most negative delta cannot overflow.
    const std::int64_t step = m_reversed ? -std::int64_t{delta} : std::int64_t{delta};
    // A step too far back is refused whole, not cut short at 0: from time 10, a step of -16 moves
    // nothing, while -10 lands on 0.
    if (step < 0 && -step > std::int64_t{m_time}) {
        Tell(MTAnimEvent::kBeforeStart);
        return;
    }
    m_prevTime = m_time;
    m_time = static_cast<std::uint32_t>(m_time + step); // wraps past the top, as unsigned times do
    Moved();
}

void AnimFrame::SetTime(unsigned t) {
    if (m_timeLocked) return;
    if (t < m_cycleStart) {
        Tell(MTAnimEvent::kBeforeStart);
        return;
    }
    m_prevTime = m_time;
    m_time = t - m_cycleStart;
    Moved();
}

void AnimFrame::Moved() {
    // The new matrix must be stored before the change pass, because subscribers may read the world
    // matrix from inside it. The handler comes last and so sees the finished move.
    const MTMResult result = GetTransform(&m_current, m_time);
    NotifyChanged();
    if (result == kMTMRunOut) Tell(MTAnimEvent::kRunOut);
}

void AnimFrame::Tell(int code) {
    if (m_handler) m_handler->OnEvent(this, code);
}

} // namespace mt
