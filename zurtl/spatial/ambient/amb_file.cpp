#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/files/streams/file_streams.h>
#include <zurtl/spatial/ambient/internal/grid_runs.h>
#include <zurtl/spatial/ambient/internal/zone_files.h>
#include <zurtl/spatial/ambient/zone_b.h>
#include <zurtl/spatial/ambient/zone_files.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>

namespace ambient {
namespace {

static_assert(std::endian::native == std::endian::little, "the record is laid out in the host's byte order");

constexpr char kFileMagic[4] = {'A', 'M', 'B', ' '};
constexpr char kRecordTag[8] = {'Z', 'o', 'n', 'e', 'v', '0', '.', '3'};
constexpr std::size_t kRecordHeaderBytes = 68;
// A short file is found out before its claimed table is allocated whole.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

using internal::kCubeRunBytes;
using internal::kListRunBytes;
constexpr std::uint8_t kCheckedZList = 1, kCheckedCubeList = 2;

/// The fields of the record header after its tag, in file order.
template <typename Header, typename Visit>
void ForEachField(Header& zone, Visit visit) {
    visit(zone.Counts.x), visit(zone.Counts.y), visit(zone.Counts.z);
    visit(zone.Scale.x), visit(zone.Scale.y), visit(zone.Scale.z);
    visit(zone.Min.x), visit(zone.Min.y), visit(zone.Min.z);
    visit(zone.Max.x), visit(zone.Max.y), visit(zone.Max.z);
    visit(zone.Step), visit(zone.Root), visit(zone.DataSize);
}

/// Whether every list that a lookup can reach has runs of 1 to 255 points that lie inside the table and add up to
/// the lattice size on their axis, and whether every offset in them starts such a list. Each list is walked once.
class TableCheck {
public:
    explicit TableCheck(const ZoneB& zone) : zone_(zone), checked_(zone.Data.size(), 0) {}

    bool Root() {
        return Runs(zone_.Root, kListRunBytes, zone_.Counts.x, [&](std::uint32_t z) { return ZList(z); });
    }

private:
    bool ZList(std::uint32_t at) {
        if (at < checked_.size() && (checked_[at] & kCheckedZList)) return true;
        if (!Runs(at, kListRunBytes, zone_.Counts.z, [&](std::uint32_t cubes) { return CubeList(cubes); }))
            return false;
        checked_[at] |= kCheckedZList;
        return true;
    }

    bool CubeList(std::uint32_t at) {
        if (at < checked_.size() && (checked_[at] & kCheckedCubeList)) return true;
        if (!Runs(at, kCubeRunBytes, zone_.Counts.y, [](std::uint32_t) { return true; })) return false;
        checked_[at] |= kCheckedCubeList;
        return true;
    }

    template <typename Child>
    bool Runs(std::uint32_t at, std::uint32_t runBytes, std::int32_t total, Child child) {
        const std::vector<std::uint8_t>& data = zone_.Data;
        std::int64_t covered = 0;
        for (std::uint64_t run = at; covered < total; run += runBytes) {
            if (run + runBytes > data.size() || data[run] == 0) return false;
            covered += data[run];
            if (runBytes == kListRunBytes) {
                if (!child(internal::ListRunOffset(data.data() + run))) return false;
            }
        }
        return covered == total;
    }

    const ZoneB& zone_;
    std::vector<std::uint8_t> checked_;
};

} // namespace

ZoneB::ZoneB(std::istream& in) {
    if (!Read(in)) throw FailedToCreateZone();
}

bool ZoneB::Write(std::ostream& out) const {
    char header[kRecordHeaderBytes];
    std::memcpy(header, kRecordTag, sizeof kRecordTag);
    std::size_t at = sizeof kRecordTag;
    ForEachField(*this, [&](const auto& field) {
        std::memcpy(header + at, &field, sizeof field);
        at += sizeof field;
    });
    out.write(header, sizeof header);
    out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(DataSize));
    return out.good();
}

bool ZoneB::Read(std::istream& in) {
    char header[kRecordHeaderBytes];
    if (!in.read(header, sizeof header) || std::memcmp(header, kRecordTag, sizeof kRecordTag) != 0) return false;
    std::size_t at = sizeof kRecordTag;
    ForEachField(*this, [&](auto& field) {
        std::memcpy(&field, header + at, sizeof field);
        at += sizeof field;
    });
    Box = mt::Box3D(Max, Min);
    if (DataSize > kMostDataSize) return false;
    Data.clear();
    while (Data.size() < DataSize) {
        const std::size_t start = Data.size();
        const std::size_t piece = std::min<std::size_t>(kReadPiece, DataSize - start);
        Data.resize(start + piece);
        if (!in.read(reinterpret_cast<char*>(Data.data() + start), static_cast<std::streamsize>(piece))) return false;
    }

    // Lookups trust the table; a damaged one is refused here, once.
    if (!internal::SoundFrame(*this) || !internal::Finite(Scale)) return false;
    if (Counts.x < 2 || Counts.y < 2 || Counts.z < 2) return true; // no cell has its far corners: nothing to walk
    // Counts of up to 2^31 each: the product of two fits 64 bits, that of three only once the two are checked.
    const std::int64_t plane = std::int64_t{Counts.x} * Counts.y;
    if (plane > kMostLatticePoints || plane * Counts.z > kMostLatticePoints) return false;
    return TableCheck(*this).Root();
}

namespace internal {

bool LoadAMBZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones) {
    io::basic_ifstream<char> in(fileManager, name, io::StreamModes::kRead, io::kShareRead, io::kDispositionFromMode);
    char magic[sizeof kFileMagic];
    std::uint32_t count = 0;
    in.read(magic, sizeof magic);
    in.read(reinterpret_cast<char*>(&count), sizeof count);
    try {
        if (!in) throw FailedToCreateZone();
        for (std::uint32_t i = 0; i < count; ++i) zones.push_back(new ZoneB(in));
    } catch (const FailedToCreateZone&) {
        ReportBroken(name);
        return false;
    }
    return true;
}

} // namespace internal

bool ConvertAS2AMB(ZuFileManager* fileManager, const com::zustring& input, const com::zustring& output) {
    return internal::ConvertSampleFile(
        fileManager, input, output, "AS to AMB", [](ZuParser& parser) { return std::make_unique<ZoneB>(parser); },
        [](std::ostream& out, const std::vector<std::unique_ptr<ZoneBase>>& zones) {
            const auto count = static_cast<std::uint32_t>(zones.size());
            out.write(kFileMagic, sizeof kFileMagic);
            out.write(reinterpret_cast<const char*>(&count), sizeof count);
            for (const auto& zone : zones)
                if (!static_cast<const ZoneB&>(*zone).Write(out)) return false;
            return out.good();
        });
}

} // namespace ambient
