#include <zurtl/core/splash/splash_image.h>

#include <algorithm>

namespace splash {
namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kIdLength = 0;
constexpr std::size_t kColourMapType = 1;
constexpr std::size_t kImageType = 2;
constexpr std::size_t kWidth = 12;
constexpr std::size_t kHeight = 14;
constexpr std::size_t kDepth = 16;
constexpr std::size_t kDescriptor = 17;
constexpr std::uint8_t kUncompressedTrueColour = 2;
constexpr std::uint8_t kTopRowFirst = 0x20;
constexpr unsigned kAlpha = 3;
constexpr unsigned kOpaque = 255;

unsigned Word(const std::uint8_t* bytes) { return bytes[0] | static_cast<unsigned>(bytes[1]) << 8; }

void FlipRows(SplashImage& image) {
    const std::size_t row = static_cast<std::size_t>(image.width) * (image.bitsPerPixel / 8);
    std::uint8_t* pixels = image.pixels.data();
    for (unsigned top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * row, pixels + (top + 1) * row, pixels + bottom * row);
}

// Blending adds the picture's colours to what lies behind it, scaled by the rest of the alpha, so the colours are
// scaled by their own alpha once, here.
void Premultiply(SplashImage& image) {
    for (std::size_t i = 0; i + kAlpha < image.pixels.size(); i += 4) {
        const unsigned alpha = image.pixels[i + kAlpha];
        for (unsigned c = 0; c < kAlpha; ++c)
            image.pixels[i + c] = static_cast<std::uint8_t>(image.pixels[i + c] * alpha / kOpaque);
    }
}

} // namespace

bool ReadTga(std::istream& in, std::uint64_t size, SplashImage& image) {
    std::uint8_t header[kHeaderSize];
    if (size < kHeaderSize || !in.read(reinterpret_cast<char*>(header), kHeaderSize)) return false;
    if (header[kColourMapType] != 0 || header[kImageType] != kUncompressedTrueColour) return false;
    image.width = Word(header + kWidth);
    image.height = Word(header + kHeight);
    image.bitsPerPixel = header[kDepth];
    if (image.bitsPerPixel != 24 && image.bitsPerPixel != 32) return false;
    if (image.width == 0 || image.height == 0) return false;

    // Checked before anything is allocated: the ID and the pixels must both lie within the file.
    if (size - kHeaderSize < header[kIdLength]) return false;
    const std::uint64_t pixelBytes = std::uint64_t{image.width} * image.height * (image.bitsPerPixel / 8);
    if (pixelBytes > size - kHeaderSize - header[kIdLength]) return false;
    if (!in.ignore(header[kIdLength])) return false;
    image.pixels.resize(pixelBytes);
    if (!in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(pixelBytes))) return false;

    if ((header[kDescriptor] & kTopRowFirst) == 0) FlipRows(image);
    if (image.bitsPerPixel == 32) Premultiply(image);
    return true;
}

} // namespace splash
