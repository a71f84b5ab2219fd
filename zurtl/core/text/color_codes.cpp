#include <zurtl/core/text/color_codes.h>

#include <algorithm>
#include <cstring>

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
    // Plain runs are copied whole; only a code mark or a cursor character needs a look.
    static constexpr char kSpecial[] = {kColorCodeMark, kCursorCharacter14, kCursorCharacter15, '\0'};
    unsigned int used = 0;
    while (*source != '\0' && used + 1 < size) {
        const std::size_t run = std::min<std::size_t>(std::strcspn(source, kSpecial), size - 1 - used);
        std::memcpy(destination + used, source, run);
        used += static_cast<unsigned int>(run);
        source += run;
        if (*source == '\0' || used + 1 >= size) break;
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
