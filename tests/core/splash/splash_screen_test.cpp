#include <zurtl/core/splash/splash.h>
#include <zurtl/files/plane_file_manager.h>

#include <tests/support/disk_files.h>
#include <tests/support/screen.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Pixel = zurtl_test::ScreenPicture::Pixel;

// A TGA picture of one colour a column band: each band is blue, green, red (and alpha), top row first.
std::string Picture(int width, int height, int depth, const std::vector<std::vector<std::uint8_t>>& bands) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = static_cast<char>(depth);
    bytes[17] = 0x20;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (const std::uint8_t b : bands[static_cast<std::size_t>(x * bands.size() / width)])
                bytes += static_cast<char>(b);
    return bytes;
}

class OnScreenSplash : public zurtl_test::ScratchDiskTest {
protected:
    void SetUp() override {
        if (!zurtl_test::HasDisplay()) GTEST_SKIP() << "no display";
    }
};

TEST_F(OnScreenSplash, ShowsCentredAndBlendsOverWhatIsBehindIt) {
    // Behind: an opaque picture, red on the left and blue on the right.
    zurtl_test::WriteWholeFile("behind.tga", Picture(200, 200, 24, {{0, 0, 255}, {255, 0, 0}}));
    // In front: transparent, opaque green, half-transparent white, in three bands.
    zurtl_test::WriteWholeFile("front.tga",
                               Picture(120, 60, 32, {{9, 9, 9, 0}, {0, 255, 0, 255}, {255, 255, 255, 128}}));

    const zurtl_test::ScreenPicture before = zurtl_test::CaptureScreen();
    ASSERT_GT(before.width, 200);
    const int left = (before.width - 200) / 2;
    const int top = (before.height - 200) / 2;
    const Pixel red{255, 0, 0};
    const Pixel blue{0, 0, 255};
    {
        const splash::Splash behind(&disk_, "behind.tga", "Behind");
        const zurtl_test::ScreenPicture shown = zurtl_test::CaptureScreen();
        EXPECT_EQ(shown.At(left, top), red);
        EXPECT_EQ(shown.At(left + 199, top + 199), blue);
        EXPECT_EQ(shown.At(left - 1, top), before.At(left - 1, top)) << "centred: nothing left of it";
        EXPECT_EQ(shown.At(left + 200, top + 199), before.At(left + 200, top + 199)) << "nothing right of it";

        const splash::Splash front(&disk_, "front.tga", "Front");
        const zurtl_test::ScreenPicture blended = zurtl_test::CaptureScreen();
        const int frontLeft = (before.width - 120) / 2;
        const int frontTop = (before.height - 60) / 2;
        EXPECT_EQ(blended.At(frontLeft, frontTop), red) << "a transparent pixel shows what is behind";
        EXPECT_EQ(blended.At(frontLeft + 60, frontTop + 30), (Pixel{0, 255, 0}));
        EXPECT_EQ(blended.At(frontLeft + 119, frontTop + 59), (Pixel{128, 128, 255})) << "half white over blue";
        EXPECT_EQ(blended.At(frontLeft - 1, frontTop), red) << "the first picture around the second";
    }
    const zurtl_test::ScreenPicture after = zurtl_test::CaptureScreen();
    EXPECT_EQ(after.At(left, top), before.At(left, top)) << "the splashes went with their objects";
    EXPECT_EQ(after.rgb, before.rgb);
}

TEST_F(OnScreenSplash, TransparentPixelsLeaveTheDesktopVisible) {
    zurtl_test::WriteWholeFile("clear.tga", Picture(64, 64, 32, {{200, 100, 50, 0}}));
    const zurtl_test::ScreenPicture before = zurtl_test::CaptureScreen();
    ASSERT_GT(before.width, 0);
    const splash::Splash clear(&disk_, "clear.tga", "Clear");
    EXPECT_EQ(zurtl_test::CaptureScreen().rgb, before.rgb);
}

} // namespace
