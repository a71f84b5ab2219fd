/*
 * Loads ambient zones from a file and converts sample text into a zone file. Loading chooses a
 * reader by the file's first four bytes. Text loading and conversion share one loop, which hands
 * each zone block to a factory supplied by the caller and passes the result to a sink. Loading
 * appends each zone to the caller's vector as it is built, while conversion holds them all back
 * until the whole input has parsed and only then touches the output.
 */
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/data/parsers/file_parser.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/file_name.h>
#include <zurtl/files/safe_replacement.h>
#include <zurtl/files/streams/file_streams.h>
#include <zurtl/spatial/ambient/internal/zone_files.h>
#include <zurtl/spatial/ambient/zone_b.h>
#include <zurtl/spatial/ambient/zone_files.h>

#include <cmath>
#include <cstring>
#include <new>
#include <sstream>
#include <stdexcept>

namespace ambient {
namespace internal {
namespace {

// Its first four letters are also the tree text signature in `DetectAmbientFileKind`, so the two
// must change together.
constexpr const char* kZoneKeyword = "LightZone";
constexpr std::size_t kKindBytes = 4;

/// The parser over a zone text file; false, with its message, when the file cannot be read.
bool OpenText(const ZuFileParser& parser, const com::zustring& name) {
    // An empty file name on the parser is the sign that the file could not be opened.
    if (parser.GetFileName().empty()) {
        rtl::g_pLog->Printf("Redidived: failed to load '%s'.\n", name.c_str());
        return false;
    }
    rtl::g_pLog->Printf("Redidived: reading '%s'...\n", name.c_str());
    return true;
}

} // namespace

// A NaN step already fails `Step > 0`, but infinity passes it, hence the separate finiteness test.
bool SoundFrame(const ZoneBase& zone) {
    return zone.Step > 0 && std::isfinite(zone.Step) && Finite(zone.Min) && Finite(zone.Max);
}

void ReportBroken(const com::zustring& name) { rtl::g_pLog->Printf("Redidived: file '%s' is broken.\n", name.c_str()); }

// The keyword is consumed before `make` runs, so `make` starts just after it and must read exactly
// to the end of its block. Any other token ends the loop without an error: two blocks followed by
// a different word give two zones.
void ReadZoneBlocks(ZuParser& parser, const MakeZone& make,
                    const std::function<void(std::unique_ptr<ZoneBase>)>& keep) {
    for (const char* token = parser.GetToken(); !parser.IsEnd() && std::strcmp(token, kZoneKeyword) == 0;
         token = parser.GetToken())
        keep(make(parser));
}

// If the third block is broken, the first two zones stay in `zones` and the result is false. A
// file without zone blocks still gives true.
bool LoadTextZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones,
                   bool sampleHeader, const MakeZone& make) {
    ZuFileParser parser(name.c_str(), fileManager, kZoneTextMode, nullptr);
    if (!OpenText(parser, name)) return false;
    if (sampleHeader) SkipSampleHeader(parser);
    try {
        ReadZoneBlocks(parser, make, [&](std::unique_ptr<ZoneBase> zone) { zones.push_back(zone.release()); });
    } catch (const FailedToCreateZone&) {
        ReportBroken(name);
        return false;
    }
    return true;
}

bool ConvertSampleFile(ZuFileManager* fileManager, const com::zustring& input, const com::zustring& output,
                       const char* what, const MakeZone& make,
                       const std::function<bool(std::ostream&, const std::vector<std::unique_ptr<ZoneBase>>&)>& write) {
    rtl::g_pLog->Printf("Redidived: %s compilation.\n", what);
    ZuFileParser parser(input.c_str(), fileManager, kZoneTextMode, nullptr);
    if (!OpenText(parser, input)) return false;
    SkipSampleHeader(parser);
    std::vector<std::unique_ptr<ZoneBase>> zones;
    // A throw from `make` leaves the function here, freeing the zones built so far, before the
    // output is opened.
    ReadZoneBlocks(parser, make, [&](std::unique_ptr<ZoneBase> zone) { zones.push_back(std::move(zone)); });
    if (zones.empty()) {
        rtl::g_pLog->Printf("Redidived: file '%s' is invalid ambient samples map\n", input.c_str());
        return false;
    }

    // Both converters name their output alike; loading tells the kinds apart by their first bytes.
    ZuFileName target(output);
    target.SetExt("avm", true);
    const com::zustring targetName = target.GetFullName();
    rtl::g_pLog->Printf("Redidived: writing '%s'...\n", targetName.c_str());
    // Made whole in memory, then written beside the old file, which it replaces only once the disk has taken it all.
    std::ostringstream text;
    // The stream state is tested besides the writer's own result, so a failed insertion the writer
    // did not notice also prevents the replacement.
    bool written = write(text, zones) && text.good();
    if (written) {
        const std::string bytes = text.str();
        try {
            rtl::ReplaceFileSafely(*fileManager, target, ZuFileManager::kWrite, nullptr, [&bytes](ZuFile& file) {
                if (!bytes.empty()) file.Write(bytes.data(), static_cast<unsigned>(bytes.size()), 1);
            });
        } catch (const ZuFileException&) { written = false; }
    }
    if (!written) rtl::g_pLog->Printf("Redidived: failed to write '%s'.\n", targetName.c_str());
    return written;
}

com::zustring DetectAmbientFileKind(ZuFileManager* fileManager, const com::zustring& name) {
    io::basic_ifstream<char> in(fileManager, name, io::StreamModes::kRead, io::kShareRead, io::kDispositionFromMode);
    char first[kKindBytes];
    // A file of three bytes fails this read and has no kind; `first` is not compared unless all
    // four bytes arrived.
    if (!in.read(first, sizeof first)) return "";
    const struct {
        const char* bytes;
        const char* kind;
    } kinds[] = {{"Ambi", "as"}, {"AMB ", "amb"}, {"Ligh", "avm"}};
    for (const auto& k : kinds)
        if (std::memcmp(first, k.bytes, kKindBytes) == 0) return k.kind;
    return "";
}

bool LoadASZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones) {
    return LoadTextZones(fileManager, name, zones, true,
                         [](ZuParser& parser) { return std::make_unique<ZoneB>(parser); });
}

} // namespace internal

namespace {

// False, after the message.
bool ReportShortOfMemory(const com::zustring& name) {
    rtl::g_pLog->Printf("Redidived: not enough memory to load '%s'.\n", name.c_str());
    return false;
}

} // namespace

// Memory running short while a zone is built fails the load like a broken zone, keeping the zones before it: a
// level without its ambient light is better than a game that stops.
bool LoadZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones) {
    // Detection uses a stream of its own, closed on return, so the chosen loader reads the file
    // from its beginning.
    const com::zustring kind = internal::DetectAmbientFileKind(fileManager, name);
    try {
        if (kind == "as") return internal::LoadASZones(fileManager, name, zones);
        if (kind == "amb") return internal::LoadAMBZones(fileManager, name, zones);
        if (kind == "avm") return internal::LoadAVMZones(fileManager, name, zones);
    } catch (const std::bad_alloc&) {
        return ReportShortOfMemory(name);
    } catch (const std::length_error&) { // a table longer than any vector can hold
        return ReportShortOfMemory(name);
    }
    // Only an unrecognised kind gets here, since each known one returns inside the `try`.
    return false;
}

} // namespace ambient
