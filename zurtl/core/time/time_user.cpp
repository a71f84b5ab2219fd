/*
 * Remembers the last time passed in and returns the unsigned difference to it, so a wrapped clock
 * still works.
 */
#include <zurtl/core/time/time_user.h>

namespace helpers {

CTimeUser::CTimeUser() = default;
CTimeUser::~CTimeUser() = default;

unsigned CTimeUser::Update(unsigned now) {
    if (!m_started) {
        m_started = true;
        m_last = now;
        m_delta = 0;
        return 0;
    }
    m_delta = now - m_last;
    m_last = now;
    return m_delta;
}

} // namespace helpers
