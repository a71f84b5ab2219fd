/*
 * Packs a lattice of light samples into one byte table of nested run lists and answers point
 * queries from that table. Compile writes the lists from the inside out, cubes along y, then
 * offsets along z, then the root along x, because a list can only be pointed at once its offset is
 * known. Lookup goes the other way and blends eight corners. It relies on the counts in a list
 * adding up to the lattice size on that axis.
 */
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/spatial/ambient/internal/grid_runs.h>
#include <zurtl/spatial/ambient/internal/zone_files.h>
#include <zurtl/spatial/ambient/zone_b.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace ambient {
namespace {

using internal::kCubeRunBytes;
using internal::kListRunBytes;
using internal::kLongestRun;
using internal::ListRunOffset;

constexpr std::int64_t kNoEntry = -1;

/// Appends `length` points as runs of at most `kLongestRun`, each its count byte and then `payload`.
void AppendRuns(std::vector<std::uint8_t>& data, std::uint32_t length, const std::uint8_t* payload,
                std::size_t payloadBytes) {
    // `length` must be at least 1, as the body runs before the test. A length of 600 becomes runs
    // of 255, 255 and 90, each with the same payload.
    do {
        const std::uint32_t count = std::min(length, kLongestRun);
        data.push_back(static_cast<std::uint8_t>(count));
        data.insert(data.end(), payload, payload + payloadBytes);
        length -= count;
    } while (length != 0);
}

void AppendListRuns(std::vector<std::uint8_t>& data, std::uint32_t length, std::int64_t offset) {
    // Only the low 24 bits are kept, most significant byte first: 70000 is stored as 1, 17, 112.
    // Compile refuses a table too large for this once it is complete.
    const auto value = static_cast<std::uint32_t>(offset);
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                                  static_cast<std::uint8_t>(value)};
    AppendRuns(data, length, bytes, sizeof bytes);
}

void AppendCubeRuns(std::vector<std::uint8_t>& data, std::uint32_t length, const PackedAmbientCube& cube) {
    AppendRuns(data, length, cube.bytes, sizeof cube.bytes);
}

/// Walks values along one lattice line and emits runs: a missing value is covered by the current run, the first
/// value also covers those before it, and a different value closes the run.
template <typename Value, typename Same, typename Emit>
bool EmitRuns(std::int32_t count, const Value* values, const bool* present, Same same, Emit emit) {
    // For six points holding nothing, A, nothing, B, nothing, nothing this emits (3, A) and (3,
    // B), and the lengths add up to `count`. With no value at all it emits nothing and returns
    // false.
    const Value* current = nullptr;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!present[i]) continue;
        if (current == nullptr) {
            current = &values[i];
        } else if (!same(*current, values[i])) {
            emit(static_cast<std::uint32_t>(i - start), *current);
            start = i;
            current = &values[i];
        }
    }
    if (current == nullptr) return false;
    emit(static_cast<std::uint32_t>(count - start), *current);
    return true;
}

} // namespace

ZoneB::ZoneB(const mt::Vector3& min, const mt::Vector3& max, float step, std::vector<AmbientSample> samples) {
    SetFrame(min, max, step);
    Samples = std::move(samples);
    if (!Compile()) throw FailedToCreateZone();
}

bool ZoneB::Compile() {
    // One layer more than the samples reach, so that the cell at the largest sample still has
    // upper corners: a largest x of 4 gives 6 points, and cells 0 to 4 can be looked up.
    constexpr std::int32_t kBeyondLargest = 2;
    std::vector<AmbientSample> samples = std::move(Samples);
    Samples.clear();
    if (!SamplesFitLattice(samples, kBeyondLargest)) return false;

    Counts = {0, 0, 0};
    Scale = {0, 0, 0};
    for (const AmbientSample& s : samples) {
        Counts = {std::max(Counts.x, s.cell.x), std::max(Counts.y, s.cell.y), std::max(Counts.z, s.cell.z)};
        // The largest value of each channel, at least 0, is the scale that packing here and
        // unpacking in Lookup must share.
        for (const mt::Vector3& c : s.cube.colors) Scale = mt::Max(Scale, c);
    }
    Counts = {Counts.x + kBeyondLargest, Counts.y + kBeyondLargest, Counts.z + kBeyondLargest};
    const std::int64_t nx = Counts.x, ny = Counts.y, nz = Counts.z;

    // Dense lattice of packed cubes; a later sample with the same cell wins.
    std::vector<PackedAmbientCube> cubes(static_cast<std::size_t>(nx * ny * nz));
    std::vector<bool> filled(cubes.size());
    for (const AmbientSample& s : samples) {
        const std::size_t i = static_cast<std::size_t>((ny * s.cell.z + s.cell.y) * nx + s.cell.x);
        cubes[i] = {};
        PackCube(s.cube, Scale, cubes[i]);
        filled[i] = true;
    }

    Data.clear();
    const auto sameCube = [](const PackedAmbientCube& a, const PackedAmbientCube& b) {
        return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
    };
    // Cube lists, one per column (x, z).
    std::vector<std::int64_t> columns(static_cast<std::size_t>(nx * nz), kNoEntry);
    std::vector<PackedAmbientCube> line(static_cast<std::size_t>(ny));
    // Shared by the passes over y, z and x, hence sized for the longest axis. EmitRuns takes a
    // plain bool array, which a std::vector<bool> cannot hand out.
    std::unique_ptr<bool[]> present(new bool[static_cast<std::size_t>(std::max({nx, ny, nz}))]);
    for (std::int64_t x = 0; x < nx; ++x) {
        for (std::int64_t z = 0; z < nz; ++z) {
            for (std::int64_t y = 0; y < ny; ++y) {
                const std::size_t i = static_cast<std::size_t>((ny * z + y) * nx + x);
                line[y] = cubes[i];
                present[y] = filled[i];
            }
            const auto start = static_cast<std::int64_t>(Data.size());
            if (EmitRuns(Counts.y, line.data(), present.get(), sameCube,
                         [&](std::uint32_t n, const PackedAmbientCube& c) { AppendCubeRuns(Data, n, c); }))
                columns[x * nz + z] = start;
        }
    }
    rtl::g_pLog->Printf("Cubes: size: %u\n", static_cast<unsigned>(Data.size()));

    // Columns with no sample borrow a diagonal neighbour's list, so that blends at the edge of the samples have
    // their far corners.
    const std::vector<std::int64_t> original = columns;
    for (std::int64_t x = 1; x + 1 < nx; ++x) {
        for (std::int64_t z = 1; z + 1 < nz; ++z) {
            const std::int64_t own = original[x * nz + z];
            if (own == kNoEntry) continue;
            for (const auto& [dx, dz] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
                const std::int64_t neighbour = (x + dx) * nz + (z + dz);
                if (original[neighbour] == kNoEntry) columns[neighbour] = own;
            }
        }
    }

    const auto sameOffset = [](std::int64_t a, std::int64_t b) { return a == b; };
    const auto emitOffset = [&](std::uint32_t n, std::int64_t offset) { AppendListRuns(Data, n, offset); };
    std::vector<std::int64_t> zLists(static_cast<std::size_t>(nx), kNoEntry);
    for (std::int64_t x = 0; x < nx; ++x) {
        for (std::int64_t z = 0; z < nz; ++z) present[z] = columns[x * nz + z] != kNoEntry;
        const auto start = static_cast<std::int64_t>(Data.size());
        // Indexing by x * nz + z puts the z values of one x side by side, so they can be passed as
        // a line.
        if (EmitRuns(Counts.z, &columns[x * nz], present.get(), sameOffset, emitOffset)) zLists[x] = start;
    }
    Root = static_cast<std::uint32_t>(Data.size());
    for (std::int64_t x = 0; x < nx; ++x) present[x] = zLists[x] != kNoEntry;
    EmitRuns(Counts.x, zLists.data(), present.get(), sameOffset, emitOffset);

    DataSize = static_cast<std::uint32_t>(Data.size());
    rtl::g_pLog->Printf("All: size: %u\n", DataSize);
    if (Data.size() > kMostDataSize) {
        // Offsets of 24 bits cannot reach past this: the table would point at the wrong lists.
        rtl::g_pLog->Printf(">16Mb\n");
        return false;
    }
    return true;
}

// `k` and `k + 1` must both be points of the list, or the walk runs past its end; Lookup checks
// this first. With counts 3 and 2, k = 1 finds both points in the first run, while k = 2 takes
// `next` from the second.
ZoneB::RunPair ZoneB::FindListRun(std::uint32_t list, std::int32_t k) const {
    const std::uint8_t* run = Data.data() + list;
    std::int32_t covered = 0;
    for (;; run += kListRunBytes) {
        covered += run[0];
        if (covered > k) break;
    }
    const std::uint32_t at = ListRunOffset(run);
    return {at, covered > k + 1 ? at : ListRunOffset(run + kListRunBytes)};
}

ZoneB::RunPair ZoneB::FindCubeRun(std::uint32_t list, std::int32_t k) const {
    std::uint32_t run = list;
    std::int32_t covered = 0;
    for (;; run += kCubeRunBytes) {
        covered += Data[run];
        if (covered > k) break;
    }
    // The extra 1 steps over the count byte, so both results are offsets of packed cubes.
    return {run + 1, covered > k + 1 ? run + 1 : run + kCubeRunBytes + 1};
}

bool ZoneB::Lookup(const mt::Vector3& point, mt::Vector3* cube) const {
    if (!InBox(point)) return false;
    const VectorI c = PointCell(point);
    // A cell needs a further point on its upper side, so the last layer cannot start one. `cube`
    // is left untouched on failure.
    if (c.x < 0 || c.y < 0 || c.z < 0 || c.x + 1 >= Counts.x || c.y + 1 >= Counts.y || c.z + 1 >= Counts.z)
        return false;

    // The eight corners, x slowest, then z, then y.
    const RunPair zLists = FindListRun(Root, c.x);
    RunPair columns[2];
    columns[0] = FindListRun(zLists.at, c.z);
    // When both x sides fall in one run they share a z list, and one walk serves both.
    columns[1] = zLists.next == zLists.at ? columns[0] : FindListRun(zLists.next, c.z);
    const PackedAmbientCube* corners[8];
    std::uint32_t lastList = 0;
    RunPair last{};
    bool haveLast = false;
    for (int a = 0; a < 2; ++a) {
        for (int e = 0; e < 2; ++e) {
            const std::uint32_t list = e == 0 ? columns[a].at : columns[a].next;
            // The same list walked for the same y gives the same runs, so the last result is
            // reused. `haveLast` is needed because offset 0 is a real list, the first one Compile
            // writes.
            const RunPair cubes = haveLast && list == lastList ? last : FindCubeRun(list, c.y);
            lastList = list, last = cubes, haveLast = true;
            corners[a * 4 + e * 2 + 0] = reinterpret_cast<const PackedAmbientCube*>(Data.data() + cubes.at);
            corners[a * 4 + e * 2 + 1] = reinterpret_cast<const PackedAmbientCube*>(Data.data() + cubes.next);
        }
    }

    const mt::Vector3 f = CellFraction(point, c);
    // The weights follow the corner order above, with y as the lowest bit, so the tree zone's
    // corner numbering does not fit here.
    float weights[8];
    for (int a = 0; a < 2; ++a)
        for (int e = 0; e < 2; ++e)
            for (int b = 0; b < 2; ++b)
                weights[a * 4 + e * 2 + b] = (a ? f.x : 1 - f.x) * (e ? f.z : 1 - f.z) * (b ? f.y : 1 - f.y);
    for (int d = 0; d < kDirections; ++d) {
        mt::Vector3 sum(0, 0, 0);
        for (int k = 0; k < 8; ++k) {
            sum += mt::Vector3(UnpackCubeValue(*corners[k], d, 0, Scale.x), UnpackCubeValue(*corners[k], d, 1, Scale.y),
                               UnpackCubeValue(*corners[k], d, 2, Scale.z)) *
                   weights[k];
        }
        cube[d] = sum;
    }
    return true;
}

} // namespace ambient
