/*
 * Turns the text form of a light sample lattice into a zone. One shared body parser walks the
 * tokens strictly in order and gives up with false at the first mismatch; both zone types then set
 * their frame, take the samples over and compile them. The parser constructors turn a false result
 * into FailedToCreateZone, so a caller gets either a filled zone or an exception.
 */
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/core/text/output.h>
#include <zurtl/data/parsers/parser.h>
#include <zurtl/spatial/ambient/internal/zone_files.h>
#include <zurtl/spatial/ambient/zone_a.h>
#include <zurtl/spatial/ambient/zone_b.h>

#include <cmath>
#include <cstring>

namespace ambient {
namespace internal {
namespace {

/// "(" a b c ")".
template <typename Read>
bool ReadBracketed(ZuParser& parser, Read read) {
    if (!Expect(parser, "(")) return false;
    read();
    return Expect(parser, ")");
}

} // namespace

// The token is consumed whether it matches or not, so a failed test cannot be retried with another
// keyword.
bool Expect(ZuParser& parser, const char* keyword) { return std::strcmp(parser.GetToken(), keyword) == 0; }

std::int32_t ReadInt(ZuParser& parser) { return rtl::stoi(parser.GetToken()); }

float ReadFloat(ZuParser& parser) { return static_cast<float>(rtl::stod(parser.GetToken())); }

void ReadVector(ZuParser& parser, mt::Vector3& v) {
    v.x = ReadFloat(parser);
    v.y = ReadFloat(parser);
    v.z = ReadFloat(parser);
}

bool Finite(const mt::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void SkipSampleHeader(ZuParser& parser) {
    parser.SkipLineTail();
    parser.GetToken();
    parser.GetToken();
}

bool ParseSampleBody(ZuParser& parser, SampleBody& body) {
    if (!Expect(parser, "{") || !Expect(parser, "SamplesCount:")) return false;
    // The count only says how many samples follow; it is not a size to trust.
    const std::int32_t count = ReadInt(parser);
    if (!Expect(parser, "Min:")) return false;
    ReadVector(parser, body.min);
    if (!Expect(parser, "Max:")) return false;
    ReadVector(parser, body.max);
    if (!Expect(parser, "Step:")) return false;
    body.step = ReadFloat(parser);
    // A count of 0 or less reads no samples, and the compile step later refuses the empty list. A
    // count above the real number meets "}" where "(" is due, and one below it meets "(" where "}"
    // is due; both end in false.
    for (std::int32_t n = 0; n < count; ++n) {
        AmbientSample sample{};
        sample.id = static_cast<std::uint32_t>(body.samples.size());
        if (!ReadBracketed(parser, [&] {
                sample.cell.x = ReadInt(parser);
                sample.cell.y = ReadInt(parser);
                sample.cell.z = ReadInt(parser);
            }))
            return false;
        for (mt::Vector3& color : sample.cube.colors)
            if (!ReadBracketed(parser, [&] { ReadVector(parser, color); })) return false;
        body.samples.push_back(sample);
    }
    return Expect(parser, "}");
}

} // namespace internal

ZoneB::ZoneB(ZuParser& parser) {
    if (!ParseSamples(parser)) throw FailedToCreateZone();
}

bool ZoneB::ParseSamples(ZuParser& parser) {
    rtl::g_pLog->Printf("AS: Parsing...\n");
    internal::SampleBody body;
    if (!internal::ParseSampleBody(parser, body)) return false;
    // The frame comes first because Compile checks it along with the samples.
    SetFrame(body.min, body.max, body.step);
    Samples = std::move(body.samples);
    return Compile();
}

ZoneA::ZoneA(ZuParser& parser, int form) {
    // A form that is neither of the two enum values parses nothing and throws.
    const bool parsed = form == kSampleText ? ParseSamples(parser) : form == kTreeText && ParseText(parser);
    if (!parsed) throw FailedToCreateZone();
}

bool ZoneA::ParseSamples(ZuParser& parser) {
    internal::SampleBody body;
    if (!internal::ParseSampleBody(parser, body)) return false;
    SetFrame(body.min, body.max, body.step);
    Samples = std::move(body.samples);
    return Compile();
}

} // namespace ambient
