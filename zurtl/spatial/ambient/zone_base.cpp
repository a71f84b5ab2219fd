/*
 * Holds what both zone types share: the frame that maps lattice cells to positions and back, the
 * box test, and the check that samples can form a lattice. A zone sets its frame first, since the
 * check, the conversions and the lookups all read it.
 */
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/spatial/ambient/internal/zone_files.h>
#include <zurtl/spatial/ambient/zone_base.h>

#include <algorithm>

namespace ambient {
namespace {

// Hosts that draw zones for debugging read it; the library does not.
[[maybe_unused]] const rtl::ZuBBVar& DebugTreeVariable() {
    static rtl::ZuBBVar variable("r_debugGlobalAmbientTree", "0", "D", "Debug global ambient", true);
    return variable;
}
[[maybe_unused]] const rtl::ZuBBVar& g_debugTreeDeclared = DebugTreeVariable();

} // namespace

FailedToCreateZone::~FailedToCreateZone() = default;

ZoneBase::~ZoneBase() = default;

bool ZoneBase::GetCubeColor(const VectorI& cell, mt::Vector3* cube) const { return Lookup(CellPoint(cell), cube); }

VectorI ZoneBase::PointCell(const mt::Vector3& p) const {
    const float t = 1.0f / Step;
    auto cell = [](float v) {
        // Out-of-range values convert to a cell no lattice has, rather than overflowing.
        constexpr float kFar = 2.0e9f;
        // NaN fails v == v and has to be caught before the clamp, which would let it through to
        // the cast. The limit of 2.0e9 also leaves room for callers that add 1 to a cell. With Min
        // 10 and Step 2, 15 gives 2.5 and so cell 2.
        return v == v ? static_cast<std::int32_t>(std::clamp(v, -kFar, kFar)) : -1;
    };
    return {cell((p.x - Min.x) * t), cell((p.y - Min.y) * t), cell((p.z - Min.z) * t)};
}

mt::Vector3 ZoneBase::CellPoint(const VectorI& cell) const {
    return {static_cast<float>(cell.x) * Step + Min.x, static_cast<float>(cell.y) * Step + Min.y,
            static_cast<float>(cell.z) * Step + Min.z};
}

mt::Vector3 ZoneBase::CellFraction(const mt::Vector3& point, const VectorI& cell) const {
    // Measured from the given cell, which need not be the point's own: with Min 10 and Step 2,
    // cell 2 starts at 14, so 15 gives 0.5 and 20 is clamped to 1.
    const mt::Vector3 base = CellPoint(cell);
    const float t = 1.0f / Step;
    return {std::clamp((point.x - base.x) * t, 0.0f, 1.0f), std::clamp((point.y - base.y) * t, 0.0f, 1.0f),
            std::clamp((point.z - base.z) * t, 0.0f, 1.0f)};
}

bool ZoneBase::InBox(const mt::Vector3& p) const {
    // The faces count as inside, and a NaN coordinate fails.
    return p.y <= Box.max.y && p.y >= Box.min.y && p.x <= Box.max.x && p.z <= Box.max.z && p.x >= Box.min.x &&
           p.z >= Box.min.z;
}

void ZoneBase::SetFrame(const mt::Vector3& min, const mt::Vector3& max, float step) {
    Min = min;
    Max = max;
    Step = step;
    Box = mt::Box3D(Max, Min);
}

bool ZoneBase::SamplesFitLattice(const std::vector<AmbientSample>& samples, std::int32_t extra) const {
    if (samples.empty() || !internal::SoundFrame(*this)) return false;
    std::int64_t most[3] = {0, 0, 0};
    for (const AmbientSample& s : samples) {
        const std::int32_t cell[3] = {s.cell.x, s.cell.y, s.cell.z};
        for (int a = 0; a < 3; ++a) {
            if (cell[a] < 0) return false;
            most[a] = std::max<std::int64_t>(most[a], cell[a]);
        }
        for (const mt::Vector3& color : s.cube.colors)
            if (!internal::Finite(color)) return false;
    }
    const std::int64_t points = (most[0] + extra) * (most[1] + extra) * (most[2] + extra);
    // Both compiles allocate a slot per lattice point, so the allowance grows with the number of
    // samples: a lone sample at (9, 9, 9) with `extra` 2 already asks for 11 * 11 * 11 = 1331
    // points.
    const std::int64_t proportionate = kLatticePointsFree + kMostLatticePointsPerSample * std::int64_t(samples.size());
    return most[0] < kMostCompiledLatticePoints && most[1] < kMostCompiledLatticePoints &&
           most[2] < kMostCompiledLatticePoints && points <= kMostCompiledLatticePoints && points <= proportionate;
}

} // namespace ambient
