#include <zurtl/core/text/color_codes.h>

#include <gtest/gtest.h>

TEST(ColorCodes, ColorStrlenCountsShownCharacters) {
    const struct {
        const char* text;
        unsigned shown;
    } cases[] = {
        {"^1Error! ", 7},
        {"plain", 5},
        {"^8x", 3},
        {"a^", 2},
        {"ab\x0E", 3}, // a cursor character at the end counts
        {"a\x0F"
         "b",
         2}, // elsewhere it does not
        {"^7^2", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(com::ColorStrlen(c.text), c.shown);
    }
}

TEST(ColorCodes, IsColorChangeReadsTheDigit) {
    mt::Color4 colour{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(com::IsColorChange("^8", &colour), 0u);
    EXPECT_EQ(com::IsColorChange("x^1", &colour), 0u);
    EXPECT_EQ(colour.r, 0.5f);

    const struct {
        char digit;
        float r, g, b;
    } colours[] = {
        {'0', 0, 0, 0}, {'1', 1, 0, 0}, {'3', 1, 1, 0}, {'4', 0, 0, 1}, {'6', 0, 1, 1}, {'7', 1, 1, 1},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.digit);
        const char code[] = {'^', c.digit, 'x', '\0'};
        EXPECT_EQ(com::IsColorChange(code, &colour), 2u);
        EXPECT_EQ(colour.r, c.r);
        EXPECT_EQ(colour.g, c.g);
        EXPECT_EQ(colour.b, c.b);
        EXPECT_EQ(colour.a, 1.0f);
    }
    EXPECT_EQ(com::IsColorChange("^5", nullptr), 2u);
}

TEST(ColorCodes, IsCursorTellsTheTwoCursorCharacters) {
    EXPECT_EQ(com::IsCursor("\x0E"
                            "a"),
              com::kCursor14);
    EXPECT_EQ(com::IsCursor("\x0F"), com::kCursor15);
    EXPECT_EQ(com::IsCursor("a\x0E"), com::kNoCursor);
    EXPECT_EQ(com::IsCursor(""), com::kNoCursor);
}

TEST(ColorCodes, SanitizeStringDropsCodesAndCursorsAndCuts) {
    char buffer[8];
    com::SanitizeString(buffer, sizeof buffer, "^3Warn\x0E! ^9x");
    EXPECT_STREQ(buffer, "Warn! ^");
    com::SanitizeString(buffer, 3, "^1abc");
    EXPECT_STREQ(buffer, "ab");
}
