#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>

class ZuChunkNode;

/// A looping value given as a string of digits, each a level from 0 ('0') to 1 ('9'), one per step of seconds, and
/// blended linearly between neighbours.
///
///     mt::ValueAnimation flicker;
///     flicker.Init("0909", 0.1f);
///     brightness = flicker.GetValue(now);   // swings between 0 and 1 ten times a second
///
/// Copies share the text. A character other than a digit gives a level outside 0..1 ('a' gives 49/9).
namespace mt {

class ZURTL_API ValueAnimation {
public:
    ValueAnimation() = default;

    void Init(const com::zustring& text, float step);
    /// The same as `Init`.
    void SetProps(const com::zustring& text, float step);
    /// Reads the string item "animation" and the float item "animationStep". 0, or the failing read's status;
    /// what failed keeps its value (the step is not read when the text fails).
    rtl::Status LoadProps(const ZuChunkNode* node);

    [[nodiscard]] bool IsAnimated() const { return !m_text.empty(); }
    /// 1 for an empty text or a step of 0.
    [[nodiscard]] float GetValue(unsigned ms) const;

    [[nodiscard]] const com::zustring& GetText() const { return m_text; }
    [[nodiscard]] float GetStep() const { return m_step; }

private:
    com::zustring m_text;
    /// Seconds a character.
    float m_step = 0;
};

} // namespace mt
