#pragma once

#include <zurtl/core/text/zustring.h>
#include <zurtl/spatial/ambient/zone_base.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

class ZuFileManager;
class ZuParser;

/// What the readers and writers of the three zone files share: the sample text body, the loop over "LightZone"
/// blocks and the messages around whole files. All messages go to the log output.
namespace ambient::internal {

/// Zone text is tokens between blanks and line ends, with "//" and "/* */" comments and '#' as an ordinary letter.
inline constexpr unsigned kZoneTextMode = 3;

/// Whether the next token is exactly `keyword`.
bool Expect(ZuParser& parser, const char* keyword);
/// The next token as a number; text that is not one reads as 0.
std::int32_t ReadInt(ZuParser& parser);
float ReadFloat(ZuParser& parser);
void ReadVector(ZuParser& parser, mt::Vector3& v);

[[nodiscard]] bool Finite(const mt::Vector3& v);
/// The index into a tree zone's leaves that a negative child reference names.
[[nodiscard]] constexpr std::size_t LeafIndex(std::int32_t reference) {
    const std::int32_t leaf = ~reference;
    return static_cast<std::size_t>(leaf);
}
/// Whether a zone's lattice frame is made of finite numbers and a positive step.
[[nodiscard]] bool SoundFrame(const ZoneBase& zone);

/// One zone body of sample text.
struct SampleBody {
    mt::Vector3 min{0, 0, 0};
    mt::Vector3 max{0, 0, 0};
    float step = 0;
    std::vector<AmbientSample> samples;
};

/// Reads one zone body, the parser standing just after "LightZone"; false at the first unexpected token.
bool ParseSampleBody(ZuParser& parser, SampleBody& body);

/// Passes the line and the two tokens that open a sample file.
void SkipSampleHeader(ZuParser& parser);

using MakeZone = std::function<std::unique_ptr<ZoneBase>(ZuParser&)>;

/// Makes a zone with `make` for each "LightZone" block from the parser's next token on, handing each to `keep`;
/// stops at the end of the text or at the first other token. A zone that cannot be made throws out of it.
void ReadZoneBlocks(ZuParser& parser, const MakeZone& make, const std::function<void(std::unique_ptr<ZoneBase>)>& keep);

/// Loads the text file `name` and appends its zones to `zones`, reporting a file that cannot be read or holds a
/// broken zone; the zones before a broken one stay.
bool LoadTextZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones,
                   bool sampleHeader, const MakeZone& make);

/// Compiles every zone of the sample file `input` with `make` and writes them with `write` to `output`, whose
/// extension becomes "avm". A zone that does not parse throws out of it, and nothing is written then.
bool ConvertSampleFile(ZuFileManager* fileManager, const com::zustring& input, const com::zustring& output,
                       const char* what, const MakeZone& make,
                       const std::function<bool(std::ostream&, const std::vector<std::unique_ptr<ZoneBase>>&)>& write);

void ReportBroken(const com::zustring& name);

/// "as", "amb", "avm", or "" for a file of no kind, by its first four bytes.
com::zustring DetectAmbientFileKind(ZuFileManager* fileManager, const com::zustring& name);
bool LoadASZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones);
bool LoadAMBZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones);
bool LoadAVMZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones);

} // namespace ambient::internal
