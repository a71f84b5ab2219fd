#include <zurtl/script/lua/lua_cache.h>

#include <zurtl/files/file.h>
#include <zurtl/files/file_manager.h>

#include <memory>

LuaCacheError::~LuaCacheError() = default;

namespace lua {
namespace {

std::unique_ptr<LuaCache::Defines>& DefinesSlot() {
    static std::unique_ptr<LuaCache::Defines> defines;
    return defines;
}

} // namespace

com::zustring LuaCache::Get(const com::zustring& name) {
    ZuFile* file = m_fileManager->FileOpen(ZuFileName(name), ZuFileManager::kRead, "LuaCache");
    com::zustring text;
    text.resize(file->FileSize());
    const unsigned got = file->Read(text.length() ? &text[0] : nullptr, 1, static_cast<unsigned>(text.length()));
    ZuReferenced::Release(file);
    text.resize(got);
    return text;
}

void LuaCache::Define(const com::zustring& name, const com::zustring& value) { (*GetDefines())[name] = value; }

void LuaCache::Undef(const com::zustring& name) {
    if (Defines* defines = GetExistingDefines()) defines->erase(name);
}

LuaCache::Defines* LuaCache::GetDefines() {
    if (!DefinesSlot()) DefinesSlot() = std::make_unique<Defines>();
    return DefinesSlot().get();
}

LuaCache::Defines* LuaCache::GetExistingDefines() { return DefinesSlot().get(); }

} // namespace lua
