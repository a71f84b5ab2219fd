#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/file_name.h>
#include <zurtl/files/safe_replacement.h>
#include <zurtl/spatial/ambient/zone_b.h>
#include <zurtl/spatial/ambient/zone_files.h>

#include <algorithm>
#include <memory>
#include <string>

namespace ambient {
namespace {

// Write access, the file created or emptied, bytes as they are.
constexpr unsigned kPictureMode = 0x8001;
constexpr int kTopByte = 255;
constexpr float kFullByte = static_cast<float>(kTopByte);
// Red, green and blue.
constexpr std::size_t kBytesPerPixel = 3;
// The most lattice points that a zone's pictures show, as many as a grid zone may hold: a damaged or hostile tree
// file must not make pictures without end.
constexpr std::int64_t kMostPicturedPoints = kMostLatticePoints;

struct ZonesOwner {
    std::vector<ZoneBase*> zones;
    ~ZonesOwner() {
        for (ZoneBase* zone : zones) delete zone;
    }
};

std::uint8_t PixelByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(rtl::ClampedCast<int>(value * kFullByte), 0, kTopByte));
}

/// A slice of the lattice across `axis`: columns run along `across`, rows along `down`.
struct SliceAxes {
    int axis, across, down;
    const char* tag;
};

bool WritePicture(ZuFileManager* fileManager, const std::string& name, const std::string& header,
                  const std::vector<std::uint8_t>& pixels) {
    // A file that cannot be made raises its error to the caller; one that does not take its bytes is reported, and
    // the picture it was to replace stays.
    const auto size = static_cast<unsigned>(pixels.size());
    bool opened = false;
    try {
        rtl::ReplaceFileSafely(*fileManager, ZuFileName(name.c_str()), kPictureMode, nullptr, [&](ZuFile& file) {
            opened = true;
            if (file.Write(header.data(), static_cast<unsigned>(header.size()), 1) != header.size() ||
                file.Write(pixels.data(), size, 1) != size) {
                throw diskFull(name.c_str());
            }
        });
        return true;
    } catch (const ZuFileException&) {
        if (!opened) throw;
        return false;
    }
}

/// Writes the slices of one axis; false when a picture was not written whole.
bool WriteSlices(ZuFileManager* fileManager, const com::zustring& name, const ZoneBase& zone, int direction,
                 const SliceAxes& axes) {
    const int extent[3] = {zone.Counts.x - 1, zone.Counts.y - 1, zone.Counts.z - 1};
    const int width = extent[axes.across], height = extent[axes.down];
    if (width <= 0 || height <= 0) return true; // a picture without pixels says nothing
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                     kBytesPerPixel);
    const float min[3] = {zone.Min.x, zone.Min.y, zone.Min.z};
    for (int slice = 0; slice < extent[axes.axis]; ++slice) {
        std::uint8_t* pixel = pixels.data();
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column, pixel += kBytesPerPixel) {
                int index[3];
                index[axes.axis] = slice, index[axes.across] = column, index[axes.down] = row;
                float at[3];
                for (int a = 0; a < 3; ++a) at[a] = static_cast<float>(index[a]) * zone.Step + min[a];
                mt::Vector3 cube[kDirections];
                // A point where the zone has no light is black.
                const mt::Vector3 color =
                    zone.Lookup({at[0], at[1], at[2]}, cube) ? cube[direction] : mt::Vector3(0, 0, 0);
                pixel[0] = PixelByte(color.x), pixel[1] = PixelByte(color.y), pixel[2] = PixelByte(color.z);
            }
        }
        const std::string file = std::string(name.c_str()) + axes.tag + std::to_string(slice) + ".ppm";
        if (!WritePicture(fileManager, file, header, pixels)) {
            rtl::g_pLog->Printf("Redidived: failed to write '%s'.\n", file.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

bool MakeDebugPictures(ZuFileManager* fileManager, const com::zustring& name, int zone, int direction) {
    rtl::g_pLog->Printf("Redidived: picture producer mode.\n");
    ZonesOwner loaded;
    LoadZones(fileManager, name, loaded.zones); // whatever was read is shown, even from a broken file
    if (loaded.zones.empty()) {
        rtl::g_pLog->Printf("Redidived: file '%s' is invalid ambient samples map\n", name.c_str());
        return false;
    }
    if (zone < 0 || static_cast<std::size_t>(zone) >= loaded.zones.size()) {
        rtl::g_pLog->Printf("Redidived: wrong zone number.\n");
        return false;
    }
    if (direction < 0 || direction >= kDirections) {
        rtl::g_pLog->Printf("Redidived: wrong direction.\n");
        return false;
    }
    const ZoneBase& chosen = *loaded.zones[static_cast<std::size_t>(zone)];
    if (std::int64_t{chosen.Counts.x} * chosen.Counts.y * chosen.Counts.z > kMostPicturedPoints) {
        rtl::g_pLog->Printf("Redidived: zone %d is too large for pictures.\n", zone);
        return false;
    }
    rtl::g_pLog->Printf("Redidived: taking pictures.\n");
    for (const SliceAxes& axes : {SliceAxes{0, 1, 2, "-x-"}, SliceAxes{1, 0, 2, "-y-"}, SliceAxes{2, 0, 1, "-z-"}})
        if (!WriteSlices(fileManager, name, chosen, direction, axes)) return false;
    return true;
}

} // namespace ambient
