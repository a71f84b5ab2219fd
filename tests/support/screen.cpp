/*
 * Finds, closes and photographs X11 windows for tests, partly with shell tools and partly with
 * Xlib. `FindWindow` and `CaptureScreen` both go through `Run`, one taking a text id from its
 * output and the other a binary screen dump to decode. The id is passed on to `RequestClose`,
 * which parses it as a decimal number. Tools that give no output lead to an empty string or
 * picture, not an exception.
 */
#include <tests/support/screen.h>

#include <X11/Xlib.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zurtl_test {
namespace {

// The fields of an xwd file's header, all 32-bit big-endian words.
enum XwdField {
    // Values are word indexes, not byte offsets: `kBitsPerPixel` is word 11, so it starts at byte
    // 44.
    kHeaderSize = 0,
    kPixmapWidth = 4,
    kPixmapHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColourCount = 19,
    kHeaderWords = 25,
};
// Bytes per colour table entry; the table lies between header and pixels and has to be skipped.
constexpr std::size_t kColourEntrySize = 12;

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// Shifts the masked bits down to bit 0, then scales by the largest value the mask can hold. With
// mask 0xF800, pixel 0x8000 gives 16, and 16 * 255 / 31 is 131.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    return static_cast<std::uint8_t>(value * 255 / (mask >> std::countr_zero(mask)));
}

} // namespace

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

std::string Run(const std::string& command) {
    std::string output;
    // The deleter runs `pclose` on every way out, which also waits for the command to end; its
    // exit status is dropped.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    // Appends by count, so zero bytes in a binary dump are kept.
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        output.append(buffer.data(), got);
    return output;
}

std::string FindWindow(const std::string& title) {
    // The title is matched as a regular expression, anchored so that "Console" does not find
    // "Engine Console". `timeout` bounds the wait of `--sync`, which otherwise lasts until a
    // window appears.
    std::string id =
        Run("timeout 10 xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null | head -n 1");
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
}

void RequestClose(const std::string& windowId) {
    Display* display = ::XOpenDisplay(nullptr);
    if (display == nullptr) return;
    const Window window = std::strtoul(windowId.c_str(), nullptr, 10);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is passed as the longs of `data.l`.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(::XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ::XSendEvent(display, window, False, NoEventMask, &event);
    ::XSync(display, False);
    ::XCloseDisplay(display);
}

ScreenPicture CaptureScreen() {
    ScreenPicture picture;
    const std::string xwd = Run("xwd -root -silent 2>/dev/null");
    if (xwd.size() < kHeaderWords * 4) return picture;
    std::uint32_t header[kHeaderWords];
    for (int i = 0; i < kHeaderWords; ++i) header[i] = BigEndian(xwd, static_cast<std::size_t>(i) * 4);
    if (header[kBitsPerPixel] != 32) return picture;
    // The header states its own size, which can exceed the 25 words read here because the window
    // name follows them.
    const std::size_t pixelsAt = header[kHeaderSize] + std::size_t{header[kColourCount]} * kColourEntrySize;
    const std::size_t width = header[kPixmapWidth];
    const std::size_t height = header[kPixmapHeight];
    // Rows are measured by the stored line length, which may include padding beyond `width * 4`.
    if (xwd.size() < pixelsAt + height * header[kBytesPerLine]) return picture;

    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgb.resize(width * height * 3);
    const bool mostSignificantFirst = header[kByteOrder] != 0;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const auto* b =
                reinterpret_cast<const unsigned char*>(xwd.data() + pixelsAt + y * header[kBytesPerLine] + x * 4);
            const std::uint32_t pixel = mostSignificantFirst
                                            ? std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | b[2] << 8 | b[3]
                                            : std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | b[1] << 8 | b[0];
            std::uint8_t* out = &picture.rgb[(y * width + x) * 3];
            out[0] = Channel(pixel, header[kRedMask]);
            out[1] = Channel(pixel, header[kGreenMask]);
            out[2] = Channel(pixel, header[kBlueMask]);
        }
    }
    return picture;
}

} // namespace zurtl_test
