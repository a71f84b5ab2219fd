#pragma once

#include <zurtl/spatial/ambient/zone_base.h>

#include <iosfwd>

class ZuParser;

/// The grid zone: every cube quantised to 9 bytes, and the lattice kept as run lists in one byte table. A root list
/// of runs over x points at z lists, whose runs over z point at cube lists, whose runs over y hold packed cubes.
/// A run is a count byte (1 to 255) then a 24-bit offset, most significant byte first, or a packed cube; runs follow
/// in ascending order and their counts add up to the lattice size. Offsets are 24 bits, so a table holds at most
/// 16,777,216 bytes.
namespace ambient {

class ZURTL_API ZoneB final : public ZoneBase {
public:
    static constexpr std::uint32_t kMostDataSize = 16u * 1024 * 1024;

    /// Compiles these samples over the lattice of `min` and `step`; throws `FailedToCreateZone` for no samples, a
    /// negative or too large cell, numbers that are not finite, a step of 0 or less, or a table too large to address.
    ZoneB(const mt::Vector3& min, const mt::Vector3& max, float step, std::vector<AmbientSample> samples);
    /// Parses one zone body of sample text, the parser standing just after its "LightZone", and compiles it.
    explicit ZoneB(ZuParser& parser);
    /// Reads one record of a zone file; throws for a short, damaged or inconsistent record.
    explicit ZoneB(std::istream& in);

    bool Lookup(const mt::Vector3& point, mt::Vector3* cube) const override;

    std::vector<AmbientSample> Samples;
    mt::Vector3 Scale{0, 0, 0};
    std::vector<std::uint8_t> Data;
    std::uint32_t DataSize = 0;
    std::uint32_t Root = 0;

    /// Builds the table from `Samples`, which it empties; false when the samples cannot make a zone.
    bool Compile();
    /// The sample text parse behind the parser constructor; false at the first unexpected token or when the samples
    /// cannot make a zone.
    bool ParseSamples(ZuParser& parser);
    /// One record of a zone file; false when the stream did not take it all.
    bool Write(std::ostream& out) const;
    /// One record; false when it is short or its table is not one that lookups can walk.
    bool Read(std::istream& in);

protected:
    ZoneB() = default;

private:
    struct RunPair {
        std::uint32_t at, next;
    };
    [[nodiscard]] RunPair FindListRun(std::uint32_t list, std::int32_t k) const;
    [[nodiscard]] RunPair FindCubeRun(std::uint32_t list, std::int32_t k) const;
};

} // namespace ambient
