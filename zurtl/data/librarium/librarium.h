#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/data/chunk/chunk.h>

#include <map>
#include <set>

class ZuFileName;

namespace platform {
struct Icon;
struct Module;
} // namespace platform

/// A library of chunk types read from chunk files, from which typed nodes and items are built in any tree. A type
/// is a record (a "struct" node: fields, sub-records and super-types) or a scalar (an "enum" node whose first item
/// is the template of every value). Each type may carry resources for editors: icons, entry points of modules and
/// a few strings.
///
///     Librarium library;
///     library.Include(ZuFileName("types/vehicles.chk"));
///     library.CreateType("Truck", level.GetNode("units"), "truck1");
///
/// The library owns its copies of the types. Modules and icons loaded for resources stay loaded until the process
/// ends. Failures print one warning line on `rtl::g_pWarning` and return `rtl::kFail`; nothing is thrown. Not
/// copyable; one thread at a time.
class ZURTL_API Librarium {
public:
    /// The address of a procedure exported by a module.
    using Procedure = void*;

    /// What a type carries for editors; every field null or empty when absent.
    struct ZURTL_API TypeResource {
        Procedure Action = nullptr;
        Procedure SetString = nullptr;
        Procedure GetString = nullptr;
        Procedure OwnerDraw = nullptr;
        const platform::Icon* Icon = nullptr;
        const platform::Icon* IconSelected = nullptr;
        const platform::Icon* IconDisabled = nullptr;
        com::zustring plugParams;
        com::zustring OnAdd;
        com::zustring OnDelete;

        bool operator==(const TypeResource& other) const;
        bool operator!=(const TypeResource& other) const { return !(*this == other); }
    };

    /// The modules that the "Alias" node of a file names, while that file is included.
    class ZURTL_API Alias {
    public:
        /// Loads the module of every item of the node (alias name, module file) in place of the aliases known.
        void Prepare(const ZuChunkNode* aliasNode);
        /// The module of the first alias of that name, ignoring case; `Failed()` for an alias whose module did not
        /// load, null when there is no such alias.
        [[nodiscard]] platform::Module* GetModule(const char* name) const;
        void Clear() { m_modules.clear(); }
        [[nodiscard]] bool IsEmpty() const { return m_modules.empty(); }
        /// The handle of all one bits that marks an alias whose module failed to load.
        [[nodiscard]] static platform::Module* Failed();

    private:
        std::map<com::zustring, platform::Module*> m_modules;
    };

    Librarium();
    ~Librarium();
    Librarium(const Librarium&) = delete;
    Librarium& operator=(const Librarium&) = delete;

    /// Adds the types of a chunk file, read through `rtl::g_pFileManager`; a file included before is not read
    /// again. 0, or `rtl::kFail` when it cannot be loaded.
    rtl::Status Include(const ZuFileName& fileName);
    /// Adds the types that are children of the node; a type whose name is known already is left out. Returns 0.
    rtl::Status Include(const ZuChunkNode* top);

    /// The type's node, or a placeholder node when no included file defines it.
    [[nodiscard]] const ZuChunkNode* GetTypeDef(const com::zustring& name) const;
    /// The type's "struct" node, else its "enum" node, else a placeholder.
    [[nodiscard]] const ZuChunkNode* GetTypeBody(const ZuChunkNode* typeNode) const;
    [[nodiscard]] const ZuBrowsComment& GetTypeComment(const ZuChunkNode* typeNode) const;
    /// The type's resources, or an empty record.
    [[nodiscard]] const TypeResource& GetTypeResource(const ZuChunkNode* typeNode) const;

    /// Builds an instance of the type under `parent`: an item named `name` for a scalar type, a child node `name`
    /// (made when missing) for a record type, or `parent` itself when `name` is empty. Whatever was built before
    /// a failure stays. Fails when nothing could be built (a placeholder parent, or an item of another type under
    /// `name`), and when super-types and parts nest deeper than `ZuChunk::kMaxDepth`.
    rtl::Status CreateType(const com::zustring& typeName, ZuChunkNode* parent, const com::zustring& name) const;

private:
    rtl::Status createTypeNode(const ZuChunkNode* source, ZuChunkNode* destination) const;
    /// Clones every item of `source` into `destination`, each taking its source's browse type.
    void createTypeItems(const ZuChunkNode* source, ZuChunkNode* destination) const;
    void PrepareResource(ZuChunkNode* typeNode);
    platform::Module* GetSafeModule(const char* name) const;
    Procedure GetSafeProcAddress(const ZuChunkNode* node, const char* itemName) const;
    const platform::Icon* GetSafeIcon(const ZuChunkNode* node, const char* itemName) const;

    std::map<const ZuChunkNode*, TypeResource> m_resources;
    ZuChunk m_types;
    std::set<com::zustring> m_included;
    TypeResource m_empty;
    std::map<com::zustring, const ZuChunkNode*> m_typeTable;
    Alias m_aliases;
    /// The types being built, to stop at a type that contains itself.
    mutable std::set<com::zustring> m_building;
    // How many types and parts are being built one inside the other.
    mutable int m_nesting = 0;
};
