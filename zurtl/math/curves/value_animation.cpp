/*
 * Samples a looping string of digits at a time in milliseconds, blending each character's level
 * into the next one's and the last into the first.
 */
#include <zurtl/math/curves/value_animation.h>

#include <zurtl/core/numeric_cast.h>
#include <zurtl/data/chunk/typed_values.h>

#include <cmath>
#include <cstdint>

namespace mt {
namespace {

constexpr double kSecondsPerMillisecond = 0.001;
constexpr float kHighestDigit = 9;

// The signed cast makes bytes from 0x80 up negative on every platform, whether or not plain char
// is signed there. '3' gives 3/9.
float Level(char c) { return static_cast<float>(static_cast<signed char>(c) - '0') / kHighestDigit; }

} // namespace

void ValueAnimation::Init(const com::zustring& text, float step) {
    m_text = text;
    m_step = step;
}

void ValueAnimation::SetProps(const com::zustring& text, float step) { Init(text, step); }

rtl::Status ValueAnimation::LoadProps(const ZuChunkNode* node) {
    com::zustring text;
    if (const rtl::Status status = rtl::Read(node, "animation", text); status != rtl::kOk) return status;
    m_text = text;
    float step;
    if (const rtl::Status status = rtl::Read(node, "animationStep", step); status != rtl::kOk) return status;
    m_step = step;
    return rtl::kOk;
}

float ValueAnimation::GetValue(unsigned ms) const {
    if (m_text.empty() || m_step == 0) return 1.0f;
    // The text "0909" with a step of 0.1 at 250 ms gives about 2.5 steps: i = 2, j = 3 and f =
    // 0.5, so the levels 0 and 1 blend to 0.5.
    const double steps = ms / static_cast<double>(m_step) * kSecondsPerMillisecond;
    // A negative step (from a file, say) runs the text backwards; the index stays inside it either way.
    const auto length = static_cast<std::int64_t>(m_text.length());
    const std::int64_t whole = rtl::ClampedCast<std::int64_t>(steps) % length;
    const std::int64_t i = whole < 0 ? whole + length : whole;
    const std::int64_t j = (i + 1) % length;
    const float f = static_cast<float>(steps - std::floor(steps));
    return Level(m_text[static_cast<std::size_t>(i)]) * (1 - f) + Level(m_text[static_cast<std::size_t>(j)]) * f;
}

} // namespace mt
