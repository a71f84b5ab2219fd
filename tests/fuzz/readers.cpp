#include <tests/fuzz/readers.h>

#include <tests/script/packs/pack_classes.h>

#include <zurtl/console/commands/processor.h>
#include <zurtl/console/commands/processor_impl.h>
#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/console/variables/variables_file.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/core/splash/splash.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/containers/disk_data_file.h>
#include <zurtl/data/containers/mark_file.h>
#include <zurtl/data/containers/mem_data_file.h>
#include <zurtl/data/parsers/configurable_parser.h>
#include <zurtl/data/parsers/lua_tokenizer.h>
#include <zurtl/data/parsers/parser.h>
#include <zurtl/data/parsers/preprocessor.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/files/string_file.h>
#include <zurtl/files/zip/zip_packs.h>
#include <zurtl/script/lua/lua_cache.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/senior_vm.h>
#include <zurtl/script/lua/table_links.h>
#include <zurtl/script/packs/pack.h>
#include <zurtl/script/packs/pack_entries.h>
#include <zurtl/script/packs/pack_exceptions.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/spatial/ambient/zone_files.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace zurtl_fuzz {
namespace {

// Deeper than any reader's own nesting limit, so that the walks below stop at the readers' limits, not at ours.
constexpr int kMaxWalkDepth = 1024;
// A script of console lines may wait for frames; this many frames end any script that does not queue itself anew.
constexpr int kMaxFrames = 64;
// The bytes each mark's data read takes: enough to cross into the next mark when a size is wrong.
constexpr unsigned kMarkDataProbe = 16;

com::zustring Text(const std::string& input) { return com::zustring(input.data(), input.data() + input.size()); }

// A memory file over a copy of the input, in binary mode, read from its start.
std::unique_ptr<ZuMemStream> BinaryFile(const std::string& input) {
    std::string copy = input;
    const auto size = static_cast<unsigned>(copy.size());
    return std::make_unique<ZuMemStream>(0u, copy.data(), size, true, size);
}

// What was read must also be written, in both forms.
void LoadAndSave(ZuFile& file) {
    ZuChunk chunk;
    if (chunk.LoadFrom(&file) != rtl::kOk) return;
    ZuStringFile text;
    chunk.SaveTo(&text, true);
    ZuMemStream binary(0, nullptr, 64, false, 0);
    chunk.SaveTo(&binary, false);
}

void ReadChunkText(const std::string& input) {
    ZuStringFile file(Text(input));
    LoadAndSave(file);
}

void ReadChunkBinary(const std::string& input) { LoadAndSave(*BinaryFile(input)); }

void ReadZip(const std::string& input) {
    ZuZipPacks packs;
    packs.Add(PutScratchFile("in.zip", input).c_str(), "fuzz");
    packs.TestAll();
    ZuZipPacks::FindInfo info;
    if (const unsigned search = packs.FindFirst("*", info))
        while (packs.FindNext(search, info)) {}
}

void ReadMemDataFile(const std::string& input) {
    rtl::ZuMemDataFile file;
    if (!file.SetBuffer(input.data(), static_cast<int>(input.size()))) return;
    void* image = nullptr;
    if (file.GetBuffer(&image, nullptr)) delete[] static_cast<char*>(image);
}

void WalkDiskDataFile(rtl::ZuDiskDataFile& file, int depth) {
    for (file.enter(); !file.end(); file.next()) {
        if (file.object().item()) {
            file.read();
        } else if (file.object().node() && depth < kMaxWalkDepth) {
            WalkDiskDataFile(file, depth + 1);
            file.leave();
        }
    }
}

void ReadDiskDataFile(const std::string& input) {
    std::string copy = input;
    const auto size = static_cast<unsigned>(copy.size());
    try {
        rtl::ZuDiskDataFile file(ZuReferenced::New<ZuMemStream>(0u, copy.data(), size, true, size));
        WalkDiskDataFile(file, 0);
    } catch (const ZuFileException&) {}
}

void WalkMarks(ZuFileRndAccess& marks, int depth) {
    char data[kMarkDataProbe];
    marks.ReadData(data, sizeof data);
    (void)marks.ReadEmptyMark("lights");
    if (depth >= kMaxWalkDepth) return;
    const unsigned count = marks.GetChildCountOfReadMark();
    for (unsigned i = 0; i < count; ++i) {
        if (!marks.BeginReadMarkByInd(i)) break;
        WalkMarks(marks, depth + 1);
        marks.EndReadMark();
    }
}

void ReadMarkFile(const std::string& input) {
    const auto file = BinaryFile(input);
    try {
        ZuFileRndAccess marks(file.get());
        WalkMarks(marks, 0);
    } catch (const ZuFileException&) {}
}

void ReadRawArchive(const std::string& input) {
    const std::string name = PutScratchFile("in.bar", input);
    try {
        io::RawArchive archive;
        archive.Open(nullptr, io::FileOpenStruct{&ScratchDisk(), name.c_str(), io::StreamModes::kRead, 0,
                                                 io::kDispositionFromMode});
        // The archive does not describe itself: read what a typical owner reads until it fails.
        for (;;) {
            com::zustring text;
            archive.ReadString(text);
            std::uint32_t number = 0;
            archive.Read(&number, sizeof number);
            PackCheckPoint(archive, static_cast<unsigned char>(number), "");
        }
    } catch (const ZuFileException&) {}
}

void ReadLuaTable(const std::string& input) {
    lua::SeniorVM* machine = lua::GetSeniorVM();
    machine->ExecuteString("fuzzed = {}");
    lua::DynamicTableLink link("fuzzed");
    try {
        io::MemArchive in(input.data(), static_cast<unsigned>(input.size()));
        link.Serialize(in);
        io::MemArchive out;
        link.Serialize(out);
    } catch (const ZuFileException&) {
    } catch (const LuaError&) {}
    machine->ExecuteString("fuzzed = nil");
}

// The pack is loaded by the lowest public reader, then used as a host uses it: its objects walked, found by name and
// class, their uses counted down, the captured objects listed and the custom data read again from the file.
void ReadPack(const std::string& input) {
    static const bool initialized = (meta::ClassServer::GetInstance()->Initialize(), true);
    (void)initialized;
    const std::string name = PutScratchFile("in.pak", input);
    ZuFileManager* const saved = rtl::g_pFileManager;
    rtl::SetFileManager(&ScratchDisk());
    try {
        const pk::InitContext context;
        pk::Pack pack(name.c_str(), &context, kPackSignature);
        // Every object that loaded is walked as a host would, through its typed pointers.
        const volatile std::uint64_t touched = zurtl_test::TouchPackGraph(
            static_cast<const zurtl_test::PackHolder*>(
                pack.GetObjectInternal("holder", &zurtl_test::g_packHolderTable)),
            static_cast<const zurtl_test::PackNode*>(pack.GetObjectInternal("head", &zurtl_test::g_packNodeTable)));
        (void)touched;
        for (const char* object : {"head", "holder", "leaves"}) {
            for (const meta::Table* table :
                 {&zurtl_test::g_packNodeTable, &zurtl_test::g_packHolderBaseTable, &zurtl_test::g_packLeafTable}) {
                if (void* found = pack.GetObjectInternal(object, table)) pack.ReleaseResource(found);
            }
        }
        (void)pack.HaveCapturedResources();
        (void)pack.GetCapturedResourcesString();
        pack.RestoreCustomData();
    } catch (const pk::Exception&) {
    } catch (const ZuFileException&) {}
    rtl::SetFileManager(saved);
    // The test classes' hooks note every call; one input's notes are of no use to the next.
    zurtl_test::NodeHookCalls().clear();
}

// The input is the cache file of a compiled script whose source is not there, as in a pack that ships compiled
// scripts only: the cache hands out its chunk only once the structure walk and the interpreter's loader accept it.
void ReadScriptCache(const std::string& input) {
    PutScratchFile(std::string(kScriptCacheFolder) + "/" + kScriptCacheFile, input);
    ZuPackFileManager pack(ScratchPath(kScriptCacheFolder).c_str());
    try {
        (void)lua::LuaCache(&pack).Get(kScriptCacheScript);
    } catch (const LuaCacheError&) {
    } catch (const ZuFileException&) {}
}

void ReadPreprocessed(const std::string& input) {
    static const rtl::Preprocessor::MacroValues predefined = {{"DESIGN_TIME", "1"}, {"PLATFORM", "\"linux\""}};
    rtl::Preprocessor preprocessor(&ScratchDisk(), &predefined);
    try {
        (void)preprocessor.PreprocessString(Text(input));
    } catch (const rtl::PreprocessorError&) {
    } catch (const rtl::LuaTokenizerError&) {}
}

// The first byte chooses the modes of the two configurable tokenizers; the rest is the text for all four.
void ReadTokens(const std::string& input) {
    if (input.empty()) return;
    const auto modes = static_cast<unsigned char>(input[0]);
    const std::string text = input.substr(1);

    ZuParser parser(text.c_str(), modes & 0x3F, " ,;=");
    for (parser.GetToken(); !parser.IsEnd(); parser.GetToken()) {}

    ZuParser2 configurable;
    configurable.SetLineComment("//");
    configurable.SetLineEnd("\n");
    configurable.SetBlockComment("/*", "*/");
    configurable.SetSimpleDelimeters(" \t,");
    configurable.SetComplexDelimeter({{"==", 1}, {"=", 2}, {"->", 3}});
    const unsigned skips = (modes & 0x3) | ((modes & 0xC) << 2);
    const unsigned singles = (modes & 0xF0u) << 4;
    configurable.SetMode(skips | singles);
    configurable.SetData(text.c_str());
    while (configurable.GetToken()->type != ZuParser2::Token::kEnd) {}

    rtl::LuaTokenizer lua(text.c_str());
    try {
        std::string output;
        while (lua.Next() != rtl::LuaTokenizer::kEnd) lua.AppendOutputForm(output);
    } catch (const rtl::LuaTokenizerError&) {}

    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const ZuTokenizer words(line.c_str());
        for (int i = 0; i <= words.Argc(); ++i) (void)words[static_cast<unsigned>(i)];
    }
}

void ReadConsoleLines(const std::string& input) {
    try {
        rtl::g_pProcessor->Execute(Text(input), ZuProcessor::kRunNow);
        for (int frame = 0; frame < kMaxFrames && !ZuProcessorImpl::Instance().IsIdle(); ++frame) rtl::TimeTick();
    } catch (const ZuException&) {}
}

void ReadVariablesFile(const std::string& input) {
    PutScratchFile("user/variables.cfg", input);
    (void)rtl::LoadBBArchive("/variables.cfg", &ScratchDisk());
}

void ReadTga(const std::string& input) {
    const splash::Splash splash(&ScratchDisk(), PutScratchFile("in.tga", input).c_str(), "Fuzzing");
}

void LoadZones(const std::string& name) {
    std::vector<ambient::ZoneBase*> zones;
    try {
        (void)ambient::LoadZones(&ScratchDisk(), name.c_str(), zones);
    } catch (const ZuException&) {}
    for (ambient::ZoneBase* zone : zones) delete zone;
}

void ReadAmbient(const std::string& input) { LoadZones(PutScratchFile("in.as", input)); }

// Sample text is also compiled: the converters' output must load again.
void ReadAmbientSamples(const std::string& input) {
    ReadAmbient(input);
    try {
        const std::string samples = ScratchPath("in.as");
        if (ambient::ConvertAS2AMB(&ScratchDisk(), samples.c_str(), ScratchPath("grid").c_str()))
            LoadZones(ScratchPath("grid.avm"));
        if (ambient::ConvertAS2AVM(&ScratchDisk(), samples.c_str(), ScratchPath("tree").c_str()))
            LoadZones(ScratchPath("tree.avm"));
    } catch (const ZuException&) {}
}

} // namespace

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {"chunk-text", ReadChunkText},           {"chunk-binary", ReadChunkBinary},     {"zip", ReadZip},
        {"data-file-memory", ReadMemDataFile},   {"data-file-disk", ReadDiskDataFile},  {"mark-file", ReadMarkFile},
        {"raw-archive", ReadRawArchive},         {"lua-table", ReadLuaTable},           {"pack", ReadPack},
        {"script-cache", ReadScriptCache},       {"preprocessor", ReadPreprocessed},    {"tokenizers", ReadTokens},
        {"console-lines", ReadConsoleLines},     {"variables-file", ReadVariablesFile}, {"tga", ReadTga},
        {"ambient-samples", ReadAmbientSamples}, {"ambient-grid", ReadAmbient},         {"ambient-tree", ReadAmbient},
    };
    return readers;
}

namespace {
std::filesystem::path g_scratch;
} // namespace

void SetScratchFolder(const std::filesystem::path& folder) { g_scratch = folder; }

ZuFileManager& ScratchDisk() {
    static ZuPlaneFileManager disk;
    return disk;
}

std::string ScratchPath(const std::string& name) { return (g_scratch / name).string(); }

std::string PutScratchFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = g_scratch / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

} // namespace zurtl_fuzz
