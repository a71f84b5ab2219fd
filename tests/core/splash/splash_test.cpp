#include <zurtl/core/splash/splash.h>
#include <zurtl/files/plane_file_manager.h>

#include <tests/support/disk_files.h>
#include <tests/support/recording_desktop.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kTrueColour = 2;
constexpr std::uint8_t kTopFirst = 0x20;

struct Tga {
    std::uint8_t idLength = 0;
    std::uint8_t mapType = 0;
    std::uint8_t type = kTrueColour;
    unsigned width = 1;
    unsigned height = 1;
    std::uint8_t depth = 32;
    std::uint8_t descriptor = kTopFirst;
    Bytes pixels;

    [[nodiscard]] std::string File() const {
        std::string bytes(18, '\0');
        bytes[0] = static_cast<char>(idLength);
        bytes[1] = static_cast<char>(mapType);
        bytes[2] = static_cast<char>(type);
        bytes[12] = static_cast<char>(width & 0xFF);
        bytes[13] = static_cast<char>(width >> 8);
        bytes[14] = static_cast<char>(height & 0xFF);
        bytes[15] = static_cast<char>(height >> 8);
        bytes[16] = static_cast<char>(depth);
        bytes[17] = static_cast<char>(descriptor);
        bytes += std::string(idLength, 'I');
        bytes.append(pixels.begin(), pixels.end());
        return bytes;
    }
};

class SplashTest : public zurtl_test::ScratchDiskTest {
protected:
    // Shows the picture as a splash and returns the pixels the desktop was given; none when it showed nothing.
    Bytes Shown(const Tga& tga, unsigned* bits = nullptr) {
        zurtl_test::WriteWholeFile("splash.tga", tga.File());
        desktop_.splashes.clear();
        const splash::Splash shown(&disk_, "splash.tga", "Starting");
        if (desktop_.splashes.empty()) return {};
        EXPECT_EQ(desktop_.splashesUp, 1);
        EXPECT_EQ(desktop_.splashes[0].title, "Starting");
        EXPECT_EQ(desktop_.splashes[0].picture.width, tga.width);
        EXPECT_EQ(desktop_.splashes[0].picture.height, tga.height);
        if (bits) *bits = desktop_.splashes[0].picture.bitsPerPixel;
        return desktop_.splashes[0].pixels;
    }

    zurtl_test::RecordingDesktop desktop_;
};

TEST_F(SplashTest, A32BitPictureStoredBottomFirstShowsUprightWithItsColoursScaledByAlpha) {
    Tga tga;
    tga.height = 3;
    tga.descriptor = 0;               // bottom row first
    tga.pixels = {200, 100, 50, 128,  // bottom: half transparent
                  9,   9,   9,  0,    // middle: transparent
                  10,  20,  30, 255}; // top: opaque
    unsigned bits = 0;
    EXPECT_EQ(Shown(tga, &bits), (Bytes{10, 20, 30, 255, 0, 0, 0, 0, 100, 50, 25, 128}));
    EXPECT_EQ(bits, 32u);
    EXPECT_EQ(desktop_.splashesUp, 0); // the window goes with the splash
}

TEST_F(SplashTest, A24BitPictureIsShownAsItIs) {
    Tga tga;
    tga.width = 2;
    tga.depth = 24;
    tga.pixels = {1, 2, 3, 4, 5, 6};
    unsigned bits = 0;
    EXPECT_EQ(Shown(tga, &bits), tga.pixels);
    EXPECT_EQ(bits, 24u);
}

TEST_F(SplashTest, TheImageIdIsSkipped) {
    Tga tga;
    tga.idLength = 5;
    tga.pixels = {1, 2, 3, 255};
    EXPECT_EQ(Shown(tga), tga.pixels);
}

TEST_F(SplashTest, PicturesOtherThanUncompressedTrueColourShowNothing) {
    const Tga good{0, 0, kTrueColour, 2, 2, 32, kTopFirst, Bytes(16, 7)};
    struct Case {
        const char* name;
        Tga tga;
    };
    std::vector<Case> cases = {{"shorter than its header says", good},
                               {"compressed", good},
                               {"colour-mapped", good},
                               {"16 bits a pixel", good},
                               {"no pixels", good},
                               {"huge", good}};
    cases[0].tga.pixels.resize(15);
    cases[1].tga.type = 10;
    cases[2].tga.mapType = 1;
    cases[2].tga.type = 1;
    cases[3].tga.depth = 16;
    cases[4].tga.width = 0;
    cases[5].tga.width = cases[5].tga.height = 0xFFFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Shown(c.tga).empty());
    }
    ASSERT_EQ(Shown(good).size(), 16u);

    desktop_.splashes.clear();
    // A file that ends inside its ID: nothing of the huge picture it announces may be allocated.
    Tga cut = cases[5].tga;
    cut.idLength = 5;
    zurtl_test::WriteWholeFile("splash.tga", cut.File().substr(0, 18));
    { const splash::Splash endsInsideTheId(&disk_, "splash.tga", "Starting"); }
    zurtl_test::WriteWholeFile("splash.tga", "TRUEVISION");
    { const splash::Splash tooShort(&disk_, "splash.tga", "Starting"); }
    { const splash::Splash missing(&disk_, "missing.tga", "Starting"); }
    { const splash::Splash noFiles(nullptr, "splash.tga", "Starting"); }
    EXPECT_TRUE(desktop_.splashes.empty());
}

} // namespace
