/*
 * Builds the starting inputs for the readers, mostly by running the library's own writers over
 * small values made here and storing the bytes in a folder named after the reader that takes them.
 * Texts and pictures are spelled out by hand. Some writers hand back bytes that Put stores, while
 * others open their file by name and so need its folder made first. Several steps borrow global
 * state, such as the Lua machine, the file manager or the user folder, and put it back before they
 * return. The layouts must stay in step with what the readers expect.
 */
#include <tests/fuzz/readers.h>

#include <tests/script/packs/pack_classes.h>

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/console/variables/variables_file.h>
#include <zurtl/core/application_data.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/mem_stream.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/containers/mark_file.h>
#include <zurtl/data/containers/mem_data_file.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/files/streams/raw_archive.h>
#include <zurtl/files/string_file.h>
#include <zurtl/math/vector.h>
#include <zurtl/script/archive/chunk_values.h>
#include <zurtl/script/lua/lua_cache.h>
#include <zurtl/script/lua/senior_vm.h>
#include <zurtl/script/lua/table_links.h>
#include <zurtl/script/packs/dynamic_pack.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/spatial/ambient/zone_files.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace zurtl_fuzz {
namespace {

namespace fs = std::filesystem;

// An output stream creates no folders, so the parent comes first. Binary mode keeps line ends and
// zero bytes as given, and a seed of the same name is replaced.
void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The stream gives up its buffer here, so call this once, after the last write. The array pointer
// frees the block with delete[], and copying by size keeps the zero bytes inside.
std::string Taken(ZuMemStream& stream) {
    unsigned size = 0;
    const std::unique_ptr<char[]> data(static_cast<char*>(stream.DetachData(&size)));
    return std::string(data.get(), size);
}

// One tree is saved four times, as text and as binary, each with the full flag on and off, so the
// seeds of both chunk readers differ in form and not in content.
void ChunkSeeds(const fs::path& folder) {
    ZuChunk chunk;
    ZuChunkNode* player = chunk.GetTopNode()->Add("player", false);
    player->Add("health", std::int32_t{100}, false);
    player->Add("lives", static_cast<unsigned char>(3), false);
    // Too large for 32 bits, so this value needs the 64-bit type.
    player->Add("score", std::int64_t{1234567890123}, false);
    player->Add("speed", 2.5f, false);
    // Quotes and backslashes inside the value make the text writer deal with its own special
    // characters.
    player->Add("name", com::zustring("Zed \"the\" \\quick\\"), false);
    rtl::WriteChunk(player, "position", mt::Vector3(1.0f, -2.0f, 3.5f));
    ZuChunkNode* items = player->Add("inventory", false)->Add("items", false);
    items->Add("sword", std::int32_t{1}, false);
    // An empty name with an empty string beside a named number: the smallest entry a list can
    // hold.
    items->Add("", com::zustring(), false);
    chunk.GetTopNode()->Add("empty", false);
    for (const bool full : {true, false}) {
        const std::string suffix = full ? "full" : "plain";
        ZuStringFile text;
        chunk.SaveTo(&text, full);
        Put(folder / "chunk-text" / (suffix + ".chk"), text.GetText().c_str());
        ZuMemStream binary(0, nullptr, 64, false, 0);
        chunk.SaveTo(&binary, full);
        Put(folder / "chunk-binary" / (suffix + ".chk"), Taken(binary));
    }
}

// One image serves both data file readers, the one in memory and the one that walks a stream. The
// tree has an item for each element type used here, at two depths, with extreme values such as the
// largest 32-bit unsigned number and a double far outside the range of float.
void DataFileSeeds(const fs::path& folder) {
    rtl::ZuMemDataFile file;
    const float heights[] = {1.0f, 2.0f, 3.0f};
    const unsigned char bytes[] = {0, 127, 255};
    const bool flags[] = {true, false};
    const unsigned numbers[] = {7, 0xFFFFFFFFu};
    const double doubles[] = {0.5, -1e300};
    const mt::Vector3 points[] = {mt::Vector3(1, 2, 3), mt::Vector3(-1, 0, 1)};
    const mt::Color4 colours[] = {mt::Color4(1, 0.5f, 0, 1)};
    const com::zustring name("forest");
    auto* terrain = file.GetRoot()->Add("terrain");
    terrain->Add("heights", heights, 3);
    terrain->Add("bytes", bytes, 3);
    terrain->Add("flags", flags, 2);
    terrain->Add("numbers", numbers, 2);
    auto* mesh = terrain->Add("mesh");
    mesh->Add("doubles", doubles, 2);
    mesh->Add("points", points, 2);
    mesh->Add("colours", colours, 1);
    mesh->AddItem("none");
    file.GetRoot()->Add("level")->Add("name", &name, 1);
    void* image = nullptr;
    int size = 0;
    if (!file.GetBuffer(&image, &size)) return;
    // The image belongs to the caller once GetBuffer succeeds, so it is copied by size and then
    // freed with delete[], just as the memory reader does.
    const std::string bytesOut(static_cast<const char*>(image), static_cast<std::size_t>(size));
    delete[] static_cast<char*>(image);
    Put(folder / "data-file-memory" / "tree.zud", bytesOut);
    Put(folder / "data-file-disk" / "tree.zud", bytesOut);
}

void MarkFileSeeds(const fs::path& folder) {
    ZuMemStream stream(ZuFileManager::kWrite, nullptr, 0, false, 0);
    {
        // The mark writer works on the stream through a bare pointer. This scope ends it before
        // Taken detaches the stream's buffer.
        ZuFileRndAccess marks(&stream);
        marks.BeginWriteMark("lights");
        // Four bytes are fewer than the 16 that WalkMarks asks of each mark, so its read meets the
        // end of this mark's data.
        marks.WriteData("DATA", 4);
        marks.EndWriteMark();
        marks.BeginWriteMark("level");
        marks.BeginWriteMark("zone");
        // Nineteen bytes are more than the 16 that WalkMarks reads, so three are left over when it
        // moves on.
        marks.WriteData("0123456789abcdefXYZ", 19);
        marks.EndWriteMark();
        marks.WriteEmptyMark("nothing");
        marks.EndWriteMark();
        marks.EndWriteMark();
    }
    Put(folder / "mark-file" / "level.fra", Taken(stream));
}

// Each record is a string, a 32-bit number and a check point, in the order in which ReadRawArchive
// reads them. The archive holds no description of its content, so a change to one side must be
// made to the other.
void RawArchiveSeeds(const fs::path& folder, ZuFileManager& disk) {
    fs::create_directories(folder / "raw-archive");
    // The text takes 18 bytes with its closing zero, so the header size can't be less than that;
    // the bytes after it are zero.
    char descriptor[io::RawArchive::kHeaderSize] = "........fuzz seed";
    io::RawArchive out(descriptor, &disk, (folder / "raw-archive" / "level.bar").string().c_str(),
                       io::StreamModes::kWrite, 0, io::kCreateAlways);
    for (const auto& [text, number] : {std::pair{"level1", 7u}, std::pair{"", 0u}, std::pair{"player one", 300u}}) {
        out.WriteString(text);
        out.Write(&number, sizeof number);
        // The check value is the low byte of the number, so 300 gives 44. The reader makes the
        // same cast from the number it has just read, and so arrives at the same value.
        PackCheckPoint(out, static_cast<unsigned char>(number), "");
    }
    out.Flush();
}

void LuaTableSeeds(const fs::path& folder) {
    // The table mixes value types, nesting, and string, whole and fractional keys. The doubled
    // backslash leaves \0 for Lua to turn into a zero byte; the letter after it ends the escape.
    lua::GetSeniorVM()->ExecuteString(
        "saved = {a = true, b = 2.5, c = 'hi\\0there', t = {x = 1, y = {1, 2, 3}}, [1] = 'one', [2.5] = false}");
    lua::DynamicTableLink link("saved");
    io::MemArchive out;
    link.Serialize(out);
    const auto* buffer = out.GetBuffer();
    // Pointer and size are passed together because the data may hold zero bytes, at which a plain
    // C string would end.
    Put(folder / "lua-table" / "saved.bin", std::string(reinterpret_cast<const char*>(buffer->Data()), buffer->Size()));
    lua::GetSeniorVM()->ExecuteString("saved = nil");
}

// A cache file as the script cache builds it, of a script with nested functions, locals and every kind of constant;
// and the same file cut after its list of files, as older builds wrote it.
void ScriptCacheSeeds(const fs::path& folder) {
    // A build folder of its own, beside the seed folders, holds the source and the cache file made
    // from it. It is removed once the cache file has been read into memory.
    const fs::path build = folder / "script-cache-build";
    Put(build / kScriptCacheScript, "local s, n, b = 'text', 2.5, true\n"
                                    "local function outer(x) local y = x return function() return y, s, nil end end\n"
                                    "result = outer(n)\n");
    {
        // Get is called for its side effect, the cache file it leaves under the build folder; the
        // chunk it returns isn't needed.
        ZuPackFileManager pack(build.c_str());
        (void)lua::LuaCache(&pack).Get(kScriptCacheScript);
    }
    std::ifstream in(build / kScriptCacheFile, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::string stamped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(build);
    Put(folder / "script-cache" / "stamped.luc", stamped);
    // The search runs from the end, so the same four letters earlier in the file, in a script's
    // constants for example, don't move the cut. If they are not found, only the stamped seed is
    // written.
    const std::size_t stamps = stamped.rfind("Sums");
    if (stamps != std::string::npos) Put(folder / "script-cache" / "unstamped.luc", stamped.substr(0, stamps));
}

// Two packs: a holder of every kind of member with a shared list of nodes, and one named array of leaves alone.
void PackSeeds(const fs::path& folder, ZuFileManager& disk) {
    meta::ClassServer::GetInstance()->Initialize();
    ZuFileManager* const saved = rtl::g_pFileManager;
    // SaveTo is given a path but no file manager, so the global one is set to the disk for both
    // packs and put back at the end.
    rtl::SetFileManager(&disk);
    fs::create_directories(folder / "pack");
    using zurtl_test::PackHolder, zurtl_test::PackLeaf, zurtl_test::PackNode;
    // The nodes are declared from last to first because each points to the next, giving the list
    // 1, 2, 3. The tail is reached both through the list and from the holder, and the holder's
    // last member points into the middle of the leaf array. The pack therefore has to keep shared
    // and interior pointers. These objects must outlive the packs that refer to them.
    PackLeaf leaves[3] = {{1.0f, 1}, {2.0f, 2}, {3.0f, 3}};
    PackNode tail{nullptr, 3, 0};
    PackNode middle{&tail, 2, 0};
    PackNode head{&middle, 1, 0};
    PackHolder holder{&head, leaves, 3, {{4.0f, 4}, {5.0f, 5}}, {&tail}, &leaves[1].weight};
    {
        pk::DynamicPack pack(nullptr);
        // The names must be those that ReadPack looks up: head, holder and leaves.
        pack.PutObject(&head, &zurtl_test::g_packNodeTable, "head");
        pack.PutObject(&holder, &zurtl_test::g_packHolderTable, "holder");
        pack.Finalize();
        pack.SaveTo((folder / "pack" / "graph.pak").string().c_str(), kPackSignature);
    }
    {
        pk::DynamicPack pack(nullptr);
        pack.PutObject(leaves, &zurtl_test::g_packLeafTable, "leaves");
        pack.Finalize();
        pack.SaveTo((folder / "pack" / "leaves.pak").string().c_str(), kPackSignature);
    }
    rtl::SetFileManager(saved);
}

// Input for the preprocessor and the tokenizers, not a program to run: its last line is a row of
// operators. ReadPreprocessed defines DESIGN_TIME, so the first branch is kept and SQUARE(3)
// expands there. CAT(x, 1) joins into x1. The text also ends every tokenizer seed.
const char* const kScript = R"(#define SQUARE(x) ((x) * (x))
#define STR(x) #x
#define CAT(a, b) a ## b
#define NAME "level"
#ifdef DESIGN_TIME
local a = SQUARE(3) -- a note
#else
local a = 0
#endif
#ifndef MISSING
#warning "no MISSING"
#endif
#undef NAME
print(CAT(x, 1), STR(two words), __LINE__, __FILE__, #t, 'it''s', "q\"q")
--[[ a long
comment ]]
local s = [[a long string]] .. 1.5e3 .. ... ~= <= >=
)";

void TextSeeds(const fs::path& folder) {
    Put(folder / "preprocessor" / "script.lua", kScript);
    // A conditional that is still open when #error is reached, for the failing path.
    Put(folder / "preprocessor" / "error.lua", "#if 1\n#error \"stop\"\n");
    // Long brackets of several levels, holding what would be directives, comments and macros outside them.
    Put(folder / "preprocessor" / "brackets.lua", "#define X 1\ns = [==[\n  #define Y 2\n  X -- ]] ]=]\\\n]==] .. X\n"
                                                  "--[=[ 'open \"\n#endif\n]=] t = [[\r\nX]]\nu = 'a\\\nb'\n");
    // ReadTokens takes its modes from the first byte. For 0x05 the configurable parser's skip bits
    // are 1 | (4 << 2), which is 0x11; 0xF3 sets all four bits that are shifted up to 0xF00. The
    // cast keeps the file name positive where char is signed: mode-243, not mode--13.
    for (const char mode : {'\0', '\x05', '\x3F', '\xF3'})
        Put(folder / "tokenizers" / ("mode-" + std::to_string(static_cast<unsigned char>(mode)) + ".txt"),
            std::string(1, mode) + "seta name \"a b\\\" c\" # note\nx == y -> z // line\n/* block */ w,v;u\n" +
                kScript);
    // The waits, both inside an alias and at the top level, spread the script over several frames.
    // No alias calls itself, so the script ends. The quoted semicolon must not split its line.
    Put(folder / "console-lines" / "script.cfg",
        "echo hello; alias greet \"echo hi; wait; echo later\"; greet\n"
        "alias loop \"echo again\"; loop; cmdlist; echo \"quoted; not split\" // comment\n"
        "wait; echo after /* block */ the wait");
}

void VariablesSeeds(const fs::path& folder, ZuFileManager& disk) {
    // SaveBBArchive is not handed these variables, so they must stay alive until it has run.
    const rtl::ZuBBVar fog("r_fogDensity", "0.5", "A", "Density of the fog", true);
    const rtl::ZuBBVar title("ui_title", "say \"hi\" \\ bye", "A", "A quoted value", true);
    fs::create_directories(folder / "variables-file");
    com::zustring& userFolder = rtl::ApplicationData::GetInstance()->m_userFolder;
    const com::zustring previous = userFolder;
    // The reference reaches into the global application data, so this assignment redirects the
    // save into the seed folder. The copy taken before it restores the old folder afterwards.
    userFolder = (folder / "variables-file").string().c_str();
    rtl::SaveBBArchive("/variables.cfg", &disk);
    userFolder = previous;
    // Forms the saved file may lack: a comment, a quoted name and a variable without a value.
    Put(folder / "variables-file" / "written.cfg",
        "// variables\nvar r_gamma \"1.2\"\nvar \"odd name\" \"x\"\nvar a\n");
}

// Uncompressed true-colour pictures: the library only reads them, so they are written here.
void TgaSeeds(const fs::path& folder) {
    constexpr char kTrueColour = 2;
    constexpr char kTopFirst = 0x20;
    for (const int depth : {24, 32}) {
        // The header is 18 bytes. Fields not set below stay zero, including the high bytes of the
        // 16-bit width and height, so the picture is 2 by 2.
        std::string tga(18, '\0');
        tga[0] = 3; // the length of the picture's ID
        tga[2] = kTrueColour;
        tga[12] = 2; // width
        tga[14] = 2; // height
        tga[16] = static_cast<char>(depth);
        // The 24-bit picture stores its bottom row first and the 32-bit one its top row, so both
        // row orders are covered.
        tga[17] = depth == 32 ? kTopFirst : 0;
        tga += "ID!";
        // Four pixels of three or four bytes follow the header and the three ID bytes, making
        // files of 33 and 37 bytes. Each byte differs from the others, the largest being 183.
        for (int pixel = 0; pixel < 4; ++pixel)
            for (int channel = 0; channel < depth / 8; ++channel) tga += static_cast<char>(pixel * 60 + channel);
        Put(folder / "tga" / ("picture-" + std::to_string(depth) + ".tga"), tga);
    }
}

void AmbientSeeds(const fs::path& folder, ZuFileManager& disk) {
    std::ostringstream text;
    text << "Ambient samples // any text\nversion 1\n";
    for (int zone = 0; zone < 2; ++zone) {
        // The zones are cubes of 2 and 3 samples a side, so SamplesCount is 8 and then 27, and the
        // loops below must write exactly that many lines.
        const int n = 2 + zone;
        text << "LightZone {\n  SamplesCount: " << n * n * n << "\n  Min: -4 0 6\n  Max: 4 8 14\n  Step: 2\n";
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    text << "  ( " << x << " " << y << " " << z << " )";
                    // Six triples follow each position. At x = 1, y = 1 the third one is 0.2 0.2
                    // 0.5; the largest component written is 0.5.
                    for (int d = 0; d < 6; ++d) text << " ( " << 0.1 * x + 0.05 * d << " " << 0.2 * y << " 0.5 )";
                    text << "\n";
                }
        text << "}\n";
    }
    const fs::path samples = folder / "ambient-samples" / "town.as";
    Put(samples, text.str());
    fs::create_directories(folder / "ambient-grid");
    fs::create_directories(folder / "ambient-tree");
    // The converters read the text back by name, so it is written first. They are given names
    // without an extension and add it themselves.
    ambient::ConvertAS2AMB(&disk, samples.string().c_str(), (folder / "ambient-grid" / "town").string().c_str());
    ambient::ConvertAS2AVM(&disk, samples.string().c_str(), (folder / "ambient-tree" / "town").string().c_str());
}

} // namespace

// One disk manager serves the writers that open their own files. No step reads what another has
// written.
void MakeSeeds(const fs::path& folder) {
    ZuPlaneFileManager disk;
    ChunkSeeds(folder);
    DataFileSeeds(folder);
    MarkFileSeeds(folder);
    RawArchiveSeeds(folder, disk);
    LuaTableSeeds(folder);
    PackSeeds(folder, disk);
    ScriptCacheSeeds(folder);
    TextSeeds(folder);
    VariablesSeeds(folder, disk);
    TgaSeeds(folder);
    AmbientSeeds(folder, disk);
    // The zip seeds are packed by the build (tests/fuzz/CMakeLists.txt).
}

} // namespace zurtl_fuzz
