#include <zurtl/platform/desktop_module/fltk_desktop.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <bit>
#include <vector>

namespace platform {
namespace {

constexpr int kRgb = 3;
constexpr unsigned kOpaque = 255;
// The splash is drawn at once: messages are handled this many times this long until its first picture is up.
constexpr int kDrawWaits = 50;
constexpr double kDrawWaitSeconds = 0.02;

// One colour channel of an X pixel, scaled to eight bits.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long most = (1ul << bits) - 1;
    return static_cast<std::uint8_t>(value * kOpaque / most);
}

// What the screen shows in the rectangle, as red, green, blue rows; parts off the screen read as black.
std::vector<std::uint8_t> ScreenBehind(int left, int top, int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * kRgb, 0);
    const Window root = RootWindow(fl_display, fl_screen);
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, DisplayWidth(fl_display, fl_screen));
    const int y1 = std::min(top + height, DisplayHeight(fl_display, fl_screen));
    if (x1 <= x0 || y1 <= y0) return rgb;
    XImage* image = ::XGetImage(fl_display, root, x0, y0, static_cast<unsigned>(x1 - x0),
                                static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (image == nullptr) return rgb;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned long pixel = XGetPixel(image, x - x0, y - y0);
            std::uint8_t* out = &rgb[(static_cast<std::size_t>(y - top) * width + (x - left)) * kRgb];
            out[0] = Channel(pixel, image->red_mask);
            out[1] = Channel(pixel, image->green_mask);
            out[2] = Channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return rgb;
}

// The picture as red, green, blue rows; a picture with alpha is laid over `behind` (its colours are premultiplied).
std::vector<std::uint8_t> Composed(const SplashPicture& picture, std::vector<std::uint8_t> behind) {
    const unsigned bytes = picture.bitsPerPixel / 8;
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* in = picture.pixels + i * bytes;
        std::uint8_t* out = &behind[i * kRgb];
        const unsigned rest = bytes == 4 ? kOpaque - in[3] : 0;
        for (int c = 0; c < kRgb; ++c) {
            const unsigned source = in[kRgb - 1 - c]; // blue, green, red in the picture
            out[c] = static_cast<std::uint8_t>(std::min(kOpaque, source + out[c] * rest / kOpaque));
        }
    }
    return behind;
}

class SplashFrame final : public Fl_Window {
public:
    SplashFrame(int left, int top, int width, int height, std::vector<std::uint8_t> rgb)
        : Fl_Window(left, top, width, height), rgb_(std::move(rgb)) {
        clear_border();
        set_override(); // above every window, and no window manager frames or moves it
        end();
    }

    void draw() override {
        fl_draw_image(rgb_.data(), 0, 0, w(), h(), kRgb);
        drawn_ = true;
    }

    [[nodiscard]] bool Drawn() const { return drawn_; }

private:
    std::vector<std::uint8_t> rgb_;
    bool drawn_ = false;
};

class FltkSplash final : public SplashWindow {
public:
    explicit FltkSplash(std::unique_ptr<SplashFrame> frame) : frame_(std::move(frame)) {}
    ~FltkSplash() override {
        const std::lock_guard lock(FltkDesktop::Lock());
        frame_->hide();
        frame_.reset();
        Fl::check();
    }

private:
    std::unique_ptr<SplashFrame> frame_;
};

} // namespace

std::unique_ptr<SplashWindow> ShowFltkSplash(const char* title, const SplashPicture& picture) {
    if (picture.pixels == nullptr || picture.width == 0 || picture.height == 0) return nullptr;
    if (picture.bitsPerPixel != 24 && picture.bitsPerPixel != 32) return nullptr;
    const int width = static_cast<int>(picture.width);
    const int height = static_cast<int>(picture.height);
    const int left = (Fl::w() - width) / 2;
    const int top = (Fl::h() - height) / 2;

    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * kRgb, 0);
    if (picture.bitsPerPixel == 32) rgb = ScreenBehind(left, top, width, height);
    auto frame = std::make_unique<SplashFrame>(left, top, width, height, Composed(picture, std::move(rgb)));
    frame->copy_label(title);
    frame->show();
    for (int i = 0; i < kDrawWaits && !frame->Drawn(); ++i) Fl::wait(kDrawWaitSeconds);
    ::XSync(fl_display, False);
    return std::make_unique<FltkSplash>(std::move(frame));
}

} // namespace platform
