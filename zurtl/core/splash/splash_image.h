#pragma once

#include <zurtl/core/text/zustring.h>

#include <cstdint>
#include <istream>
#include <vector>

class ZuFileManager;

namespace splash {

/// A splash picture in memory: rows top first, blue, green, red (and alpha) per pixel; with alpha the colours are
/// multiplied by it.
struct SplashImage {
    unsigned width = 0;
    unsigned height = 0;
    unsigned bitsPerPixel = 0;
    std::vector<std::uint8_t> pixels;
};

/// Reads an uncompressed true-colour TGA picture of 24 or 32 bits from `in`, which holds `size` bytes. The image ID
/// is skipped. False, with `image` unusable, for a picture that is compressed, colour-mapped, of another depth, empty
/// or shorter than its header says.
bool ReadTga(std::istream& in, std::uint64_t size, SplashImage& image);

/// Reads the picture file through `manager`; false when there is none or it cannot be read.
bool ReadSplashImage(ZuFileManager* manager, const com::zustring& fileName, SplashImage& image);

} // namespace splash
