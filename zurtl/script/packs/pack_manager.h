#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/script/packs/pack_entries.h>

#include <cstdint>
#include <vector>

namespace meta {
class Table;
} // namespace meta

/// The process's loaded object packs, by file name with a use count: hosts load a pack once, ask all loaded packs for
/// an object by name, release the objects they took and unload the packs nobody uses.
///
///     pk::Manager::ms_Instance.PreparePack("levels/level1.pak", "level pack 3");
///     auto* level = static_cast<Level*>(pk::Manager::ms_Instance.GetObjectInternal("level", nullptr));
///     ...
///     pk::Manager::ms_Instance.ReleaseResource(level);
///     pk::Manager::ms_Instance.ReleasePack("levels/level1.pak");
///
/// The console variable `pack_enable` at 0 keeps packs from loading and objects from being found. A pack that
/// fails to load is reported on the error output and not listed. Packs still listed when the library unloads are
/// not destroyed, so that their release hooks never run after the host's own objects are gone. The host's thread.
namespace pk {

class Pack;

class ZURTL_API Manager {
public:
    Manager() = default;
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    /// Counts one more use of a listed pack, or loads it and lists it with one use.
    void PreparePack(const com::zustring& fileName, const com::zustring& signature);
    /// Counts one use down; the last one unloads the pack, unless objects of it are still referenced: then a
    /// message box lists them and the pack stays, with no uses, until a later `ReleasePack` finds it free.
    void ReleasePack(const com::zustring& fileName);
    /// The object of that name in the first listed pack that has it, the name taken as a file name in lower case.
    [[nodiscard]] void* GetObjectInternal(const com::zustring& name, const meta::Table* table) const;
    /// Counts one use down in the pack that holds the object; other addresses are ignored.
    void ReleaseResource(void* object);
    /// Reads the custom data of the second pass again, for every listed pack.
    void RestoreCustomData();

    /// The pack listed under that name, or null.
    [[nodiscard]] Pack* FindPack(const com::zustring& fileName) const;
    /// The uses counted for a listed pack; 0 when it is not listed.
    [[nodiscard]] std::uint32_t GetUseCount(const com::zustring& fileName) const;

    static Manager ms_Instance;

private:
    struct Listed {
        com::zustring fileName;
        Pack* pack;
        std::uint32_t uses;
    };
    std::vector<Listed>::iterator Find(const com::zustring& fileName);
    std::vector<Listed>::const_iterator Find(const com::zustring& fileName) const;

    std::vector<Listed> m_packs;
    InitContext m_context;
};

} // namespace pk
