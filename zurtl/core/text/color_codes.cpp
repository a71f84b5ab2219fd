#include <zurtl/core/text/color_codes.h>

#include <algorithm>

namespace com {
namespace {

constexpr unsigned int kColorCodeLength = 2;
constexpr int kLastColor = 7;

constexpr mt::Color4 kColors[kLastColor + 1] = {
    {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1},
};

bool StartsWithColorCode(const char* text) {
    return text[0] == kColorCodeMark && text[1] >= '0' && text[1] <= '0' + kLastColor;
}

bool IsCursorCharacter(char c) { return c == kCursorCharacter14 || c == kCursorCharacter15; }

} // namespace

CursorStateEnum IsCursor(const char* text) {
    if (text[0] == kCursorCharacter14) return kCursor14;
    if (text[0] == kCursorCharacter15) return kCursor15;
    return kNoCursor;
}

unsigned int IsColorChange(const char* text, mt::Color4* colour) {
    if (!StartsWithColorCode(text)) return 0;
    if (colour) *colour = kColors[std::clamp(text[1] - '0', 0, kLastColor)];
    return kColorCodeLength;
}

unsigned int ColorStrlen(const char* text) {
    unsigned int shown = 0;
    while (*text != '\0') {
        if (StartsWithColorCode(text)) {
            text += kColorCodeLength;
            continue;
        }
        if (!IsCursorCharacter(*text) || text[1] == '\0') ++shown;
        ++text;
    }
    return shown;
}

void SanitizeString(char* destination, unsigned int size, const char* source) {
    if (size == 0) return;
    unsigned int used = 0;
    while (*source != '\0' && used + 1 < size) {
        if (StartsWithColorCode(source)) {
            source += kColorCodeLength;
            continue;
        }
        if (!IsCursorCharacter(*source)) destination[used++] = *source;
        ++source;
    }
    destination[used] = '\0';
}

} // namespace com
