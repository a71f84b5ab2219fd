// Saving and loading timers: where the core's timers meet the file layer's archives and the data layer's chunks.

#include <zurtl/core/time/timer.h>

#include <zurtl/core/text/number_text.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/files/streams/raw_archive.h>

#include <algorithm>
#include <limits>

namespace {

constexpr unsigned char kTimerCheckPoint = 0xA8;

// "<remaining> <paused>": a remaining time out of range is brought into it, and a text without the second number
// is not paused.
void ParseTimerText(const char* text, std::uint32_t& remaining, bool& paused) {
    std::int64_t milliseconds = 0;
    const char* rest = rtl::ReadNumber(text, milliseconds);
    remaining = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(milliseconds, 0, std::numeric_limits<std::uint32_t>::max()));
    std::int32_t pausedFlag = 0;
    rtl::ReadNumber(rest, pausedFlag);
    paused = pausedFlag != 0;
}

} // namespace

namespace rtl {

void Timer::WriteChunk(ZuChunkNode* node, const com::zustring& name) const {
    // A node that refuses the item (one of another type has the name) has said so on the warning output.
    node->Add(name, com::fmt("%u %d", StoredRemaining(), m_paused ? 1 : 0), true);
}

void Timer::ReadChunk(const ZuChunkNode* node, const com::zustring& name) {
    StopTimer();
    const ZuChunkItem* item = node->findItem(name.c_str());
    if (item->IsPlaceholder()) return;
    const com::zustring text = item->GetString();
    if (text.empty()) return;
    ParseTimerText(text.c_str(), m_remaining, m_paused);
    RelinkAfterReading();
}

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
