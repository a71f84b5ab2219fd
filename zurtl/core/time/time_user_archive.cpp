// Time users are saved in the file layer's memory archives: this join of the two layers is the only place that
// knows both.
#include <zurtl/core/time/time_user.h>
#include <zurtl/files/streams/raw_archive.h>

namespace helpers {

void CTimeUser::BinarySerialize(io::MemArchive& archive) {
    if (archive.IsWriting()) {
        archive.Write(&m_last, sizeof m_last);
        archive.Write(&m_delta, sizeof m_delta);
        archive.Write(&m_started, sizeof m_started);
        return;
    }
    // Read whole before anything changes: a short archive raises, or in its quiet state delivers less, and either
    // way the time user stays as it was.
    std::uint32_t last = 0, delta = 0;
    unsigned char started = 0;
    if (archive.Read(&last, sizeof last) != sizeof last) return;
    if (archive.Read(&delta, sizeof delta) != sizeof delta) return;
    if (archive.Read(&started, sizeof started) != sizeof started) return;
    m_last = last;
    m_delta = delta;
    m_started = started != 0;
}

} // namespace helpers
