/*
 * Turns a script's name into bytes for the interpreter, either preprocessed source or a compiled
 * chunk from a cache file. Get picks the way; GetCached reads the cache file, lets IsCurrent
 * compare it with the sources, and if it does not serve, runs Precompile once and reads it again.
 * Precompile writes the layout that ReadCacheFile parses, so the two must change together. The
 * defines are shared by all cache objects of the process and enter both the preprocessing and the
 * check for stale files.
 */
#include <zurtl/script/lua/lua_cache.h>

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/parsers/preprocessor.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_manager.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/safe_replacement.h>
#include <zurtl/platform/checksums.h>
#include <zurtl/platform/lua/lua_api.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

LuaCacheError::~LuaCacheError() = default;

namespace lua {
namespace {

namespace api = platform::lua;

// A cache file holds this signature, the chunk's length and bytes, one record for each source file
// (name length, name, time), and a zero word that ends the list; the stamps follow. Numbers are
// 32-bit words, low byte first.
constexpr char kSignature[4] = {'L', 'u', 'a', '\0'};
// Opens what follows the file list: the checksum of the chunk, then the size and checksum of each listed file.
constexpr char kStampsTag[4] = {'S', 'u', 'm', 's'};
constexpr const char* kScriptExtension = "lua";
constexpr const char* kCacheExtension = "luc";
constexpr const char* kPreprocessedExtension = "lub";
constexpr const char* kDesignTime = "DESIGN_TIME";
// The time of a file that is missing or whose status cannot be read. It must stay equal to the
// default of SourceStamp::time.
constexpr std::int32_t kNoTime = -1;

rtl::ZuBBVar g_writePreprocessed("lua_writePreprocessedFiles", "0", "AD", "Write preprocessed lua files", true);

// The slot is built on the first call, so a Define that runs while statics of other files are
// still being initialized finds it ready.
std::unique_ptr<LuaCache::Defines>& DefinesSlot() {
    static std::unique_ptr<LuaCache::Defines> defines;
    return defines;
}

// Prints the message and raises it, on one line, as the error's cause.
[[noreturn]] void Fail(const com::zustring& message) {
    *rtl::g_pError << message;
    // Newlines at the end are dropped and inner ones become spaces: "Can't compile
    // <a.lua>.\nbad\n" is raised as "Can't compile <a.lua>. bad".
    com::zustring cause = message;
    while (!cause.empty() && cause[cause.length() - 1] == '\n') cause.resize(cause.length() - 1);
    for (std::size_t i = 0; i < cause.length(); ++i)
        if (cause[i] == '\n') cause[i] = ' ';
    throw LuaCacheError(cause);
}

// Releases a file however the block that opened it ends.
struct FileHold {
    // The hold takes over the reference from FileOpen and may be null. Do not copy a hold, since
    // each copy would release the file again.
    ZuFile* file;
    ~FileHold() {
        if (file) ZuReferenced::Release(file);
    }
};

// A short write counts as a full disk and leaves by exception, so the writers need no result to
// check.
void WriteAll(ZuFile& file, const void* data, std::size_t size) {
    if (size != 0 && file.Write(data, 1, static_cast<unsigned>(size)) != size) throw diskFull(file.GetFileName());
}

void WriteWord(ZuFile& file, std::uint32_t value) {
    // Shifts fix the byte order whatever the processor uses: 0x01020304 is stored as 04 03 02 01,
    // and FieldReader::Word puts it together the same way.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    WriteAll(file, bytes, sizeof bytes);
}

// The name must not be empty, because a zero length is what ends the list. It is stored without a
// terminator.
void WriteRecord(ZuFile& file, const com::zustring& name, std::int32_t time) {
    WriteWord(file, static_cast<std::uint32_t>(name.length()));
    WriteAll(file, name.data(), name.length());
    WriteWord(file, static_cast<std::uint32_t>(time));
}

// Reads a cache file's fields from its bytes, each checked against what is left.
class FieldReader {
public:
    // The reader points into the string, which must outlive it and stay unchanged.
    explicit FieldReader(const com::zustring& bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.length()) {}

    [[nodiscard]] std::size_t Left() const { return static_cast<std::size_t>(m_end - m_at); }
    bool Word(std::uint32_t& value) {
        if (Left() < 4) return false;
        // Read as unsigned bytes, since a plain char may be signed and 0xFF would then spread ones
        // over the upper bits.
        const auto* b = reinterpret_cast<const unsigned char*>(m_at);
        value = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
        m_at += 4;
        return true;
    }
    bool Bytes(std::size_t length, com::zustring& out) {
        // The length comes from the file itself, so it is held against what is left before a
        // string of that size is made.
        if (Left() < length) return false;
        out = com::zustring(m_at, m_at + length);
        m_at += length;
        return true;
    }
    bool Tag(const char (&tag)[4]) {
        if (Left() < sizeof tag || std::memcmp(m_at, tag, sizeof tag) != 0) return false;
        m_at += sizeof tag;
        return true;
    }

private:
    const char* m_at;
    const char* m_end;
};

std::uint32_t Checksum(const com::zustring& bytes) {
    return platform::Crc32(0, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.length());
}

// The defines decide what the preprocessor makes of a script as much as its files do. Each name and value is taken
// with the zero byte that ends it, so that no two different maps give the same run of bytes.
std::uint32_t DefinesChecksum(const LuaCache::Defines& defines) {
    // Each result seeds the next step, so the whole map gives one checksum, and an empty map gives
    // 0. With the zero bytes, A=BC runs as A 0 BC 0 and AB=C as AB 0 C 0; without them both would
    // be ABC.
    std::uint32_t checksum = 0;
    for (const auto& [name, value] : defines) {
        for (const com::zustring* text : {&name, &value})
            checksum =
                platform::Crc32(checksum, reinterpret_cast<const unsigned char*>(text->c_str()), text->length() + 1);
    }
    return checksum;
}

com::zustring ChunkName(ZuFileManager& manager, const com::zustring& name) {
    // A leading "@" tells Lua that the chunk name is a file name, which its messages then show as
    // the place of an error.
    com::zustring chunkName = "@" + manager.GetRealFileName(ZuFileName(name), true).GetFullName();
    for (std::size_t i = 0; i < chunkName.length(); ++i) {
        if (chunkName[i] == '/') chunkName.replace(i, 1, 1, '\\');
    }
    return chunkName;
}

// A file made from the script `name`, under `extension`, in the user folder's cache.
com::zustring CacheFolderName(ZuFileManager& manager, const com::zustring& name, const char* extension) {
    ZuFileName file(name);
    // The extension is compared as it stands: "LUA" is not a script name.
    if (file.GetExt() != kScriptExtension) throw LuaCacheError("<" + name + "> is not named *." + kScriptExtension);
    file.SetExt(extension, true);
    return manager.GetCachedFilename(file.GetFullName(), com::zustring());
}

// Compiles the text in a bare state and dumps its main function; false with the interpreter's message otherwise.
bool Compile(const com::zustring& text, const com::zustring& chunkName, com::zustring& chunk, std::string& error) {
    // Nothing of the script is run here: loading only compiles it, so the state needs no libraries
    // or globals.
    lua_State* state = api::NewState();
    if (!state) return false;
    bool compiled = api::LoadBuffer(state, text.data(), text.length(), chunkName.c_str()) == api::kOk;
    if (!compiled) {
        // Copied before CloseState, because the text belongs to the state and goes with it.
        error = api::ErrorText(state);
    } else if (api::IsScriptFunction(state, -1)) {
        compiled = api::DumpFunction(state, &LuaCache::StringChunkWriter, &chunk);
    } else {
        // Without a script function on the stack there is nothing to dump; this fails with `error`
        // left empty.
        compiled = false;
    }
    api::CloseState(state);
    return compiled;
}

} // namespace

com::zustring LuaCache::Get(const com::zustring& name) {
    // Only the presence of the define counts, not its value. Where either condition fails, the
    // script is preprocessed anew on each call and no cache file is read or written.
    const bool compiled = dynamic_cast<ZuPackFileManager*>(m_fileManager) != nullptr &&
                          GetDefines()->find(kDesignTime) == GetDefines()->end();
    if (compiled) return GetCached(name, false);
    rtl::Preprocessor preprocessor(m_fileManager, GetDefines());
    return preprocessor.PreprocessFile(name);
}

// On false, `bytes` may hold a part of the file and must not be used.
bool LuaCache::ReadWholeFile(const com::zustring& fileName, com::zustring& bytes) {
    try {
        if (!m_fileManager->FileExist(ZuFileName(fileName))) return false;
        const FileHold hold{m_fileManager->FileOpen(ZuFileName(fileName), ZuFileManager::kRead, "LuaCache")};
        bytes.resize(hold.file->FileSize());
        // An empty file is not read at all and counts as read whole, with 0 of 0 bytes.
        const unsigned got = bytes.empty() ? 0 : hold.file->Read(&bytes[0], 1, static_cast<unsigned>(bytes.length()));
        return got == bytes.length();
    } catch (const ZuFileException&) { return false; }
}

// A missing file keeps time -1, size 0 and checksum 0, so a file that is absent both at the build
// and at the check still matches.
LuaCache::SourceStamp LuaCache::StampOf(const com::zustring& fileName) {
    SourceStamp stamp{fileName, GetFileTime(fileName), 0, 0};
    com::zustring bytes;
    if (stamp.time != kNoTime && ReadWholeFile(fileName, bytes)) {
        stamp.size = static_cast<std::uint32_t>(bytes.length());
        stamp.checksum = Checksum(bytes);
    }
    return stamp;
}

// On false, `contents` may be partly filled, so callers look at it only after true.
bool LuaCache::ReadCacheFile(const com::zustring& cacheName, CacheContents& contents) {
    com::zustring bytes;
    if (!ReadWholeFile(cacheName, bytes)) return false;
    FieldReader file(bytes);
    std::uint32_t length = 0;
    if (!file.Tag(kSignature) || !file.Word(length) || !file.Bytes(length, contents.chunk)) return false;
    for (;;) {
        SourceStamp stamp;
        std::uint32_t time = 0;
        if (!file.Word(length)) return false;
        if (length == 0) break;
        if (!file.Bytes(length, stamp.name) || !file.Word(time)) return false;
        // The time travels as an unsigned word: -1 is stored as 0xFFFFFFFF and comes back as -1.
        stamp.time = static_cast<std::int32_t>(time);
        contents.files.push_back(stamp);
    }
    // Files written before the stamps existed end here; they serve only where no source is left to compare.
    if (file.Left() == 0) return true;
    if (!file.Tag(kStampsTag) || !file.Word(contents.chunkChecksum) || !file.Word(contents.definesChecksum))
        return false;
    // Sizes and checksums stand in a second run, in the order of the list above, and are matched
    // to the files by position alone.
    for (SourceStamp& stamp : contents.files)
        if (!file.Word(stamp.size) || !file.Word(stamp.checksum)) return false;
    contents.stamped = true;
    // Bytes after the last stamp mean that the file is not what Precompile writes, so it is
    // refused.
    return file.Left() == 0;
}

// The interpreter sees a chunk only once its structure fits its bytes. A chunk whose script is present must have
// been compiled from that script and its includes as they are now; without the script (a pack that ships only
// compiled files), the chunk is all there is.
bool LuaCache::IsCurrent(const com::zustring& name, const CacheContents& contents) {
    const com::zustring& chunk = contents.chunk;
    if (!api::ChunkStructureIsSound(chunk.data(), chunk.length())) return false;
    if (contents.stamped && Checksum(chunk) != contents.chunkChecksum) return false;
    if (!api::AcceptsChunk(chunk.data(), chunk.length())) return false;
    // With no script to compare, the includes and defines are not looked at either.
    if (!m_fileManager->FileExist(ZuFileName(name))) return true;
    // Precompile puts the script itself first in the list, so another name in front shows a cache
    // file that was built from a different script.
    if (!contents.stamped || contents.files.empty() || contents.files.front().name != name) return false;
    if (contents.definesChecksum != DefinesChecksum(*GetDefines())) return false;
    for (const SourceStamp& recorded : contents.files) {
        // Each check reads the script and its includes whole for their checksums, so the cache
        // saves preprocessing and compiling but not the reading.
        const SourceStamp now = StampOf(recorded.name);
        // Compared for equality and not for newer: a source put back to an older time also makes
        // the chunk stale.
        if (now.time != recorded.time || now.size != recorded.size || now.checksum != recorded.checksum) return false;
    }
    return true;
}

com::zustring LuaCache::GetCached(const com::zustring& name, bool afterCompile) {
    const com::zustring cacheName = GetCachedName(name);
    CacheContents contents;
    // A missing, damaged or stale cache file takes the same way on: it is built again if the
    // script exists.
    if (ReadCacheFile(cacheName, contents) && IsCurrent(name, contents)) return contents.chunk;
    if (!m_fileManager->FileExist(ZuFileName(name))) {
        Fail("Script file <" + name + "> or compiled <" + cacheName + "> not found.\n");
    }
    // The second pass ends here if the file just built still does not serve. Without this stop,
    // the two calls would build and read forever.
    if (afterCompile) Fail("Script file <" + name + "> cannot be compiled.\n");
    Precompile(name);
    return GetCached(name, true);
}

void LuaCache::Precompile(const com::zustring& name) {
    // Taken before the preprocessor reads the script, for use in the stamp below.
    const std::int32_t sourceTime = GetFileTime(name);
    if (sourceTime == kNoTime) Fail("Source <" + name + "> not found.\n");

    rtl::Preprocessor preprocessor(m_fileManager, GetDefines());
    const com::zustring text = preprocessor.PreprocessFile(name);
    const std::set<com::zustring> included = preprocessor.GetIncludedFiles();
    // Written before compiling, so that the copy also shows what a script that does not compile became.
    if (g_writePreprocessed.GetInt() != 0) Save(GetPreprocessedName(name), text);

    const com::zustring chunkName = ChunkName(*m_fileManager, name);
    const com::zustring cacheName = GetCachedName(name);
    com::zustring chunk;
    std::string error;
    if (!Compile(text, chunkName, chunk, error)) {
        Fail("Can't compile <" + name + ">.\n" + com::zustring(error.c_str()) + "\n");
    }
    if (rtl::Failed(m_fileManager->PreparePath(ZuFileName(cacheName)))) {
        Fail("Can't save compiled <" + cacheName + ">.\n");
    }
    // Stamped now, before the file is written: a source that changes from here on makes the file stale.
    std::vector<SourceStamp> stamps{StampOf(name)};
    // The earlier time replaces the one just read. If the script had time 100 when preprocessing
    // began and was saved at 105 before this point, the record says 100, and the next check sees
    // 105 and finds the file stale.
    stamps.front().time = sourceTime;
    for (const com::zustring& include : included) stamps.push_back(StampOf(include));
    const std::uint32_t definesChecksum = DefinesChecksum(*GetDefines());
    try {
        rtl::ReplaceFileSafely(*m_fileManager, ZuFileName(cacheName), ZuFileManager::kWrite, "LuaCache",
                               [&](ZuFile& file) {
                                   WriteAll(file, kSignature, sizeof kSignature);
                                   WriteWord(file, static_cast<std::uint32_t>(chunk.length()));
                                   WriteAll(file, chunk.data(), chunk.length());
                                   for (const SourceStamp& stamp : stamps) WriteRecord(file, stamp.name, stamp.time);
                                   // A name length of zero, where ReadCacheFile leaves its loop.
                                   WriteWord(file, 0);
                                   WriteAll(file, kStampsTag, sizeof kStampsTag);
                                   WriteWord(file, Checksum(chunk));
                                   WriteWord(file, definesChecksum);
                                   // Must run over the same list in the same order as the records
                                   // above, since no names are repeated here.
                                   for (const SourceStamp& stamp : stamps) {
                                       WriteWord(file, stamp.size);
                                       WriteWord(file, stamp.checksum);
                                   }
                               });
    } catch (const ZuFileException&) { Fail("Can't save compiled <" + cacheName + ">.\n"); }
}

void LuaCache::Save(const com::zustring& fileName, const com::zustring& text) {
    (void)m_fileManager->PreparePath(ZuFileName(fileName));
    try {
        rtl::ReplaceFileSafely(*m_fileManager, ZuFileName(fileName), ZuFileManager::kWrite, "LuaCache",
                               [&text](ZuFile& file) { WriteAll(file, text.data(), text.length()); });
    } catch (const ZuFileException&) { Fail("Can't save <" + fileName + ">.\n"); }
}

com::zustring LuaCache::Load(const com::zustring& fileName) {
    ZuFile* opened = nullptr;
    try {
        opened = m_fileManager->FileOpen(ZuFileName(fileName), ZuFileManager::kRead, "LuaCache");
    } catch (const ZuFileException&) { Fail("Can't load <" + fileName + ">.\n"); }
    const FileHold hold{opened};
    com::zustring bytes;
    bytes.resize(opened->FileSize());
    const unsigned got = bytes.empty() ? 0 : opened->Read(&bytes[0], 1, static_cast<unsigned>(bytes.length()));
    bytes.resize(got);
    return bytes;
}

com::zustring LuaCache::GetCachedName(const com::zustring& name) {
    return CacheFolderName(*m_fileManager, name, kCacheExtension);
}

com::zustring LuaCache::GetPreprocessedName(const com::zustring& name) {
    return CacheFolderName(*m_fileManager, name, kPreprocessedExtension);
}

std::int32_t LuaCache::GetFileTime(const com::zustring& fileName) {
    if (!m_fileManager->FileExist(ZuFileName(fileName))) return kNoTime;
    ZuFileStatus status;
    if (rtl::Failed(m_fileManager->GetStatus(&status, ZuFileName(fileName)))) return kNoTime;
    // Cut to the 32 bits that the record stores. Recorded and present times are cut alike, so the
    // test for equality still holds.
    return static_cast<std::int32_t>(status.time.GetTimeT());
}

int LuaCache::StringChunkWriter(lua_State*, const void* data, std::size_t size, void* user) {
    // A dump arrives in several pieces that may hold zero bytes, so each is appended by its size.
    // `user` must point at a com::zustring, which Compile passes.
    static_cast<com::zustring*>(user)->append(static_cast<const char*>(data), size);
    return 1;
}

// Replaces an earlier value of the name. Cache files of scripts that are present become stale with
// it, because the checksum of the defines no longer matches.
void LuaCache::Define(const com::zustring& name, const com::zustring& value) { (*GetDefines())[name] = value; }

// Does not make the map just to erase from it.
void LuaCache::Undef(const com::zustring& name) {
    if (Defines* defines = GetExistingDefines()) defines->erase(name);
}

// The map is not replaced once it exists, so the pointer stays good until the process's statics
// are destroyed.
LuaCache::Defines* LuaCache::GetDefines() {
    if (!DefinesSlot()) DefinesSlot() = std::make_unique<Defines>();
    return DefinesSlot().get();
}

LuaCache::Defines* LuaCache::GetExistingDefines() { return DefinesSlot().get(); }

} // namespace lua
