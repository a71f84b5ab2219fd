// Saving and loading timers: where the core's timers meet the file layer's archives.

#include <zurtl/core/time/timer.h>

#include <zurtl/files/streams/raw_archive.h>

namespace {

constexpr unsigned char kTimerCheckPoint = 0xA8;

} // namespace

namespace rtl {

void Timer::Write(io::MemArchive& archive) const {
    const std::uint32_t remaining = StoredRemaining();
    const unsigned char bytes[5] = {
        static_cast<unsigned char>(remaining),        static_cast<unsigned char>(remaining >> 8),
        static_cast<unsigned char>(remaining >> 16),  static_cast<unsigned char>(remaining >> 24),
        static_cast<unsigned char>(m_paused ? 1 : 0),
    };
    archive.Write(bytes, sizeof bytes);
}

void Timer::Read(io::MemArchive& archive) {
    StopTimer();
    unsigned char bytes[5] = {};
    archive.Read(bytes, sizeof bytes);
    m_remaining = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
                  std::uint32_t{bytes[3]} << 24;
    m_paused = bytes[4] != 0;
    RelinkAfterReading();
}

void SerializeTimer(io::MemArchive& archive, Timer& timer) {
    io::MemArchive::CheckPoint(archive, kTimerCheckPoint, "");
    if (archive.IsWriting())
        timer.Write(archive);
    else
        timer.Read(archive);
}

} // namespace rtl
