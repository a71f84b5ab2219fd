#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zurtl_test {

/// For the tests of real windows, which run only where a display is set (`./test --all` starts one). They drive
/// the windows with xdotool and read the screen with xwd, as a person would look at it.
///
///     if (!zurtl_test::HasDisplay()) GTEST_SKIP() << "no display";
///     const std::string id = zurtl_test::FindWindow("Engine Console");
///     zurtl_test::Run("xdotool windowfocus --sync " + id);
///     zurtl_test::Run("xdotool type hello");
bool HasDisplay();

/// Runs a shell command and returns what it wrote on its standard output.
std::string Run(const std::string& command);

/// The id of the first window of that title, waiting a few seconds for it to appear; empty when none does.
std::string FindWindow(const std::string& title);

/// Asks a window to close, as a window manager does when the user closes it.
void RequestClose(const std::string& windowId);

/// A picture of the whole screen, red, green and blue per pixel.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    struct Pixel {
        int r, g, b;
        bool operator==(const Pixel&) const = default;
    };
    [[nodiscard]] Pixel At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

/// What the screen shows now; an empty picture when it cannot be read.
ScreenPicture CaptureScreen();

} // namespace zurtl_test
