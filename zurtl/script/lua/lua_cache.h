#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/script/lua/lua_function.h>

#include <cstddef>
#include <cstdint>

#include <map>
#include <vector>

class ZuFileManager;

/// A failure of the compiled-script cache; its message was printed on the error output. `what()` is
/// "LuaCacheError" and, after ": ", that message on one line.
class ZURTL_API LuaCacheError : public ZuException {
public:
    LuaCacheError() = default;
    explicit LuaCacheError(const com::zustring& message) : m_text("LuaCacheError: " + message) {}
    LuaCacheError(const LuaCacheError&) = default;
    ~LuaCacheError() override;

    const char* what() const noexcept override { return m_text.empty() ? ZuException::what() : m_text.c_str(); }

private:
    com::zustring m_text;
};

namespace lua {

/// Hands the script machine the bytes of a script file, ready for the interpreter: the preprocessed source, or,
/// from a pack file manager, a compiled chunk kept in a cache file in the user folder and built when it is missing
/// or unusable. Owns the defines that every script sees as fixed macros.
///
///     lua::LuaCache cache(rtl::g_pFileManager);
///     com::zustring bytes = cache.Get("scripts/level1.lua");   // source text or a compiled chunk
///
/// A cache object refers to its file manager (not owned). Failures print their message and raise `LuaCacheError`;
/// the preprocessor's and the file manager's errors pass through. One thread.
class ZURTL_API LuaCache {
public:
    using Defines = std::map<com::zustring, com::zustring>;

    explicit LuaCache(ZuFileManager* fileManager) : m_fileManager(fileManager) {}

    /// The bytes of the script; they may hold zero bytes. From a pack file manager without the define "DESIGN_TIME",
    /// the compiled chunk of the cache file, built again when the file is missing, damaged, refused by the
    /// interpreter or stale: a cache file serves only while the size, time and checksum that it recorded for the
    /// script and each of its includes match the files as they are now, and it was built under the same defines.
    /// Without the script, the chunk of the cache file is used once its structure has been checked. Otherwise the
    /// preprocessed source.
    com::zustring Get(const com::zustring& name);
    /// Builds the cache file of the script anew. The file is replaced safely: a failed build leaves the old one.
    void Precompile(const com::zustring& name);

    /// Writes the pieces of a dumped chunk into the `com::zustring` that `user` points at.
    static int StringChunkWriter(lua_State* state, const void* data, std::size_t size, void* user);

    static void Define(const com::zustring& name, const com::zustring& value);
    static void Undef(const com::zustring& name);
    /// The defines, made when missing.
    static Defines* GetDefines();
    /// The defines, or null while none were made.
    static Defines* GetExistingDefines();

private:
    com::zustring GetCached(const com::zustring& name, bool afterCompile);
    void Save(const com::zustring& fileName, const com::zustring& text);
    com::zustring Load(const com::zustring& fileName);
    com::zustring GetCachedName(const com::zustring& name);
    com::zustring GetPreprocessedName(const com::zustring& name);
    std::int32_t GetFileTime(const com::zustring& fileName);
    /// What a cache file records of one file it was built from.
    struct SourceStamp {
        com::zustring name;
        std::int32_t time = -1;
        std::uint32_t size = 0;
        std::uint32_t checksum = 0;
    };
    struct CacheContents {
        com::zustring chunk;
        std::vector<SourceStamp> files;
        /// Whether the file carries sizes and checksums (files of older builds do not).
        bool stamped = false;
        std::uint32_t chunkChecksum = 0;
        /// Of the defines the script was preprocessed with.
        std::uint32_t definesChecksum = 0;
    };
    /// The cache file's fields, or false when the file is missing, cut short or of another kind.
    bool ReadCacheFile(const com::zustring& cacheName, CacheContents& contents);
    /// Whether the chunk is sound and was built from the files as they are now.
    bool IsCurrent(const com::zustring& name, const CacheContents& contents);
    /// The file's time, size and checksum as they are now; time -1 for a file that is missing.
    SourceStamp StampOf(const com::zustring& fileName);
    /// Every byte of the file, or false when it cannot be read.
    bool ReadWholeFile(const com::zustring& fileName, com::zustring& bytes);

    ZuFileManager* m_fileManager;
};

} // namespace lua
