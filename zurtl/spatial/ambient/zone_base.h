#pragma once

#include <zurtl/console/diagnostics/debug_context.h>
#include <zurtl/core/exception.h>
#include <zurtl/math/shapes.h>
#include <zurtl/spatial/ambient/ambient_cube.h>

#include <vector>

/// Ambient-light zones: a regular lattice of ambient cubes over a box, blended trilinearly at any point inside.
///
///     std::vector<ambient::ZoneBase*> zones;
///     ambient::LoadZones(fileManager, "levels/town.amb", zones);
///     mt::Vector3 cube[ambient::kDirections];
///     if (zones[0]->Lookup(position, cube)) shade(cube);
///
/// A zone is complete when its constructor returns and never changes, so any number of threads may query it at once;
/// lookups allocate nothing. Whoever creates a zone deletes it through `ZoneBase`. A constructor that cannot build
/// its zone throws `ambient::FailedToCreateZone`.
namespace ambient {

/// One lattice sample of the source text.
struct AmbientSample {
    std::uint32_t id;
    VectorI cell;
    AmbientCube cube;
    /// Per axis, how far the cube departs from the mean of its two neighbours; set by the tree compile.
    float variation[3];
};

/// The most lattice points of a zone read from a file: a bound on the work of checking its table or of drawing its
/// pictures.
inline constexpr std::int64_t kMostLatticePoints = std::int64_t{1} << 26;
/// The most lattice points of a zone compiled from samples: large enough for real levels (a kilometre square at 4 m
/// with 32 heights is 2 million), small enough for the dense table of the compile, about 100 MB at this bound.
inline constexpr std::int64_t kMostCompiledLatticePoints = std::int64_t{1} << 23;
/// A compile also refuses a lattice out of all proportion to its samples: more than this many points per sample,
/// beyond the first `kLatticePointsFree`. One sample far from the origin would otherwise cost gigabytes.
inline constexpr std::int64_t kMostLatticePointsPerSample = 4096;
inline constexpr std::int64_t kLatticePointsFree = std::int64_t{1} << 16;

class ZURTL_API FailedToCreateZone : public ZuException {
public:
    ~FailedToCreateZone() override;
};

class ZURTL_API ZoneBase : public dbg::User3D {
public:
    virtual ~ZoneBase();
    /// The six colours at `point`, into `cube[0..5]`; false, leaving `cube` alone, for a point outside the zone.
    virtual bool Lookup(const mt::Vector3& point, mt::Vector3* cube) const = 0;
    /// `Lookup` at the lattice point of `cell`.
    bool GetCubeColor(const VectorI& cell, mt::Vector3* cube) const;

    /// The lattice cell of a point, truncated toward zero (a point just below `Min` is in cell 0).
    [[nodiscard]] VectorI PointCell(const mt::Vector3& p) const;
    [[nodiscard]] mt::Vector3 CellPoint(const VectorI& cell) const;

    float Step = 0;
    mt::Vector3 Min{0, 0, 0};
    mt::Vector3 Max{0, 0, 0};
    mt::Box3D Box = mt::Box3D::g_impossible;
    VectorI Counts{0, 0, 0};

protected:
    ZoneBase() = default;
    ZoneBase(const ZoneBase&) = default;
    ZoneBase& operator=(const ZoneBase&) = default;
    /// Boundaries included; NaN fails.
    [[nodiscard]] bool InBox(const mt::Vector3& p) const;
    /// Where `point` lies in the cell whose low corner is the lattice point of `cell`: per axis, in steps from that
    /// corner, clamped to 0..1.
    [[nodiscard]] mt::Vector3 CellFraction(const mt::Vector3& point, const VectorI& cell) const;
    /// Fills `Min`, `Max`, `Step` and `Box`.
    void SetFrame(const mt::Vector3& min, const mt::Vector3& max, float step);
    /// Whether a compile can enter every sample in a lattice of this frame that reaches `extra` points beyond the
    /// largest cell: finite numbers, a positive step, cells from 0 within a dense table we can hold, and not out of
    /// proportion to the samples.
    [[nodiscard]] bool SamplesFitLattice(const std::vector<AmbientSample>& samples, std::int32_t extra) const;
};

} // namespace ambient
