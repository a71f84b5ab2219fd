#include <zurtl/core/time/stopwatch.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/core/time/clocks.h>

namespace com {
namespace {

constexpr unsigned int kShownDecimals = 6;
constexpr double kSecondsPerMillisecond = 0.001;

// Milliseconds in 64 bits: a reading kept in a float would lose whole milliseconds after a few hours of uptime.
std::uint64_t NowMilliseconds() { return Sys_GetTimeU() / (rtl::kCounterFrequency / 1000); }

} // namespace

Stopwatch::Stopwatch(const com::zustring& name) : m_startMilliseconds(NowMilliseconds()), m_name(name) {}

Stopwatch::~Stopwatch() {
    const double seconds = static_cast<double>(NowMilliseconds() - m_startMilliseconds) * kSecondsPerMillisecond;
    char number[32];
    char* end = rtl::WriteNumber(number, number + sizeof number - 1, seconds, rtl::RealForm::kFixed, kShownDecimals);
    *end = '\0';
    try {
        rtl::g_pLog->Printf("%s%s sec.", m_name.c_str(), number);
        endl(*rtl::g_pLog);
    } catch (...) {
        // A report that cannot be written is dropped: a destructor must not throw.
    }
}

} // namespace com
