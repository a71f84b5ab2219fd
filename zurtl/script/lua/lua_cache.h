#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

#include <map>

class ZuFileManager;

/// A failure of the compiled-script cache; its message was printed on the error output.
class ZURTL_API LuaCacheError : public ZuException {
public:
    LuaCacheError() = default;
    LuaCacheError(const LuaCacheError&) = default;
    ~LuaCacheError() override;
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

    /// The bytes of the script; they may hold zero bytes.
    com::zustring Get(const com::zustring& name);

    static void Define(const com::zustring& name, const com::zustring& value);
    static void Undef(const com::zustring& name);
    /// The defines, made when missing.
    static Defines* GetDefines();
    /// The defines, or null while none were made.
    static Defines* GetExistingDefines();

private:
    ZuFileManager* m_fileManager;
};

} // namespace lua
