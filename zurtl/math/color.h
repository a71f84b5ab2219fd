/*
 * Plain float colour types with a set of constant three-channel colours. Channels are stored
 * exactly as given, with no clamping to the nominal range.
 */
#pragma once

#include <zurtl/core/export.h>

/// Colours, nominally 0 to 1 per channel.
namespace mt {

struct ZURTL_API Color3 {
    float r, g, b;

    // Color3 c; leaves the channels uninitialised, while Color3{} sets them to zero; Color4
    // behaves the same way.
    Color3() = default;
    constexpr Color3(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
};

struct ZURTL_API Color4 {
    float r, g, b, a;

    Color4() = default;
    constexpr Color4(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

/// The holder of the eight named colours.
struct ZURTL_API Color {
    static constexpr Color3 RED{1, 0, 0};
    static constexpr Color3 GREEN{0, 1, 0};
    static constexpr Color3 YELLOW{1, 1, 0};
    static constexpr Color3 BLUE{0, 0, 1};
    static constexpr Color3 MAGENTA{1, 0, 1};
    static constexpr Color3 CYAN{0, 1, 1};
    static constexpr Color3 WHITE{1, 1, 1};
    static constexpr Color3 BLACK{0, 0, 0};
};

} // namespace mt
