/*
 * Keeps a library of type descriptions read from type files and builds node trees from them.
 * Including a file copies its types into the library, resolves their icons and procedures through
 * the file's module aliases, and strips those items from the copies. CreateType then looks a type
 * up and builds it: an enum becomes one item, a struct becomes a node filled from its super-types,
 * its own items and its parts. CreateType and createTypeNode call each other for nested types,
 * sharing a depth counter and a set of the types under construction that stop endless nesting.
 * Lookups answer with placeholder nodes where nothing is found, so most results are tested with
 * IsPlaceholder.
 */
#include <zurtl/data/librarium/librarium.h>

#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/data/parsers/parser.h>
#include <zurtl/files/file_name.h>
#include <zurtl/platform/module.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* kStruct = "struct";
constexpr const char* kEnum = "enum";
constexpr const char* kAlias = "Alias";
// Resource items are taken off a type once it is included.
constexpr const char* kResourceItems[] = {"Icon",      "IconSelected", "IconDisabled", "Action", "GetString",
                                          "SetString", "OwnerDraw",    "plugParams",   "OnAdd",  "OnDelete"};
// Lists of names in items and browse types: skip the separators, and '#' is no comment.
constexpr unsigned kListMode = ZuParser::kSkipDelimiters | ZuParser::kNoHashComments;
constexpr const char* kListSeparators = " ,";

// The end is tested after each GetToken and before the token is stored, so the call that runs off
// the end adds nothing. "tools.dll, 3" gives "tools.dll" and "3"; an empty text gives an empty
// list.
std::vector<std::string> SplitList(const com::zustring& text) {
    std::vector<std::string> tokens;
    ZuParser parser(text.c_str(), kListMode, kListSeparators);
    for (const char* token = parser.GetToken(); !parser.IsEnd(); token = parser.GetToken()) tokens.emplace_back(token);
    return tokens;
}

// A module's file name as the type files give it, rebuilt from its parts; a name without an extension stays
// without one.
std::string ModuleName(const com::zustring& text) {
    const ZuFileName name(text);
    const com::zustring ext = name.GetExt();
    const ZuFileName rebuilt =
        ext.empty() ? ZuFileName(name.GetPath(), name.GetBase()) : ZuFileName(name.GetPath(), name.GetBase(), ext);
    return rebuilt.GetFullName().c_str();
}

// A module that is already loaded is used as it is. Failure is reported here, so callers that get
// null need no warning of their own.
platform::Module* OpenModule(const std::string& fullName) {
    if (platform::Module* loaded = platform::FindModule(fullName)) return loaded;
    if (platform::Module* module = platform::LoadModule(fullName)) return module;
    rtl::g_pWarning->Printf("LBR: Can't load module %s\n", fullName.c_str());
    return nullptr;
}

// Access, browse name and comment, and both flags of S pass to D; a hidden or const D keeps its access.
void CopyBrowsAttributes(const ZuChunkNode* source, ZuChunkNode* destination) {
    if (destination->m_access == ZuChunkBrowsAccess::kPublic ||
        destination->m_access == ZuChunkBrowsAccess::kLikeParent)
        destination->m_access = source->m_access;
    // Starts from the destination's own comment, so an empty name or comment in the source erases
    // nothing.
    ZuBrowsComment comment = destination->GetComment();
    if (!source->GetComment().browsName.empty()) comment.browsName = source->GetComment().browsName;
    if (!source->GetComment().comment.empty()) comment.comment = source->GetComment().comment;
    destination->SetComment(comment);
    // The flags are overwritten unconditionally, so with several sources the last call decides
    // them.
    destination->m_browsTime = source->m_browsTime;
    destination->m_browsList = source->m_browsList;
}

// The node that receives a record's part: into a node that had children before the parts, a part goes into the
// child of its name (made when missing); into one without, every part is a new child, even when names repeat.
ZuChunkNode* PartNode(ZuChunkNode* target, const com::zustring& name, bool hadChildren) {
    return hadChildren ? target->Add(name, false) : target->DangerousAdd(name, false);
}

// Removes a type from the set of those being built when its building ends, however it ends.
// Types build their super-types and parts by calling themselves; a type library is a flat file, so nothing else
// bounds how deep that goes.
constexpr int kMaxNesting = ZuChunk::kMaxDepth;

// Counts one level for as long as it lives. The constructor counts even when the level is too
// deep, and the destructor takes it back, so early returns leave the counter balanced.
class NestingGuard {
public:
    explicit NestingGuard(int& nesting) : nesting_(nesting) { ++nesting_; }
    ~NestingGuard() { --nesting_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    // Exactly `kMaxNesting` levels are still allowed; the next one is too deep.
    [[nodiscard]] bool TooDeep() const { return nesting_ > kMaxNesting; }

private:
    int& nesting_;
};

void WarnTooDeep(const char* what) {
    rtl::g_pWarning->Printf("Librarium: Type <%s> nests deeper than %d levels\n", what, kMaxNesting);
}

// The caller must check that the type is not in the set yet: a second guard for the same type
// would remove the entry while the first still needs it. It keeps its own copy of the name, so the
// erase does not depend on the caller's string.
class BuildingGuard {
public:
    BuildingGuard(std::set<com::zustring>& building, const com::zustring& type) : building_(building), type_(type) {
        building_.insert(type_);
    }
    ~BuildingGuard() { building_.erase(type_); }
    BuildingGuard(const BuildingGuard&) = delete;
    BuildingGuard& operator=(const BuildingGuard&) = delete;

private:
    std::set<com::zustring>& building_;
    com::zustring type_;
};

} // namespace

// PrepareResource compares with an empty resource to decide whether to keep one. A field left out
// here would make a type that sets only that field count as having none.
bool Librarium::TypeResource::operator==(const TypeResource& other) const {
    return Action == other.Action && SetString == other.SetString && GetString == other.GetString &&
           OwnerDraw == other.OwnerDraw && Icon == other.Icon && IconSelected == other.IconSelected &&
           IconDisabled == other.IconDisabled && plugParams == other.plugParams && OnAdd == other.OnAdd &&
           OnDelete == other.OnDelete;
}

// A marker with all bits set, only to be compared and never dereferenced. It tells an alias whose
// module failed to load from a name that is no alias, for which GetModule gives null.
platform::Module* Librarium::Alias::Failed() { return reinterpret_cast<platform::Module*>(~std::uintptr_t{0}); }

void Librarium::Alias::Prepare(const ZuChunkNode* aliasNode) {
    m_modules.clear();
    for (const ZuChunkItem* item = aliasNode->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext()) {
        platform::Module* module = OpenModule(ModuleName(item->GetString()));
        // A failure is recorded too, so later uses of the alias neither repeat the load nor take
        // the alias for a file name.
        m_modules[item->GetName()] = module ? module : Failed();
    }
}

platform::Module* Librarium::Alias::GetModule(const char* name) const {
    // Goes through all entries because the names are compared without regard to case.
    for (const auto& [alias, module] : m_modules)
        if (com::stricmp(alias.c_str(), name) == 0) return module;
    return nullptr;
}

Librarium::Librarium() = default;
Librarium::~Librarium() = default;

rtl::Status Librarium::Include(const ZuFileName& fileName) {
    const com::zustring name = fileName.GetFullName();
    // A file counts as included by its full name; including it again succeeds without reading it.
    if (m_included.count(name)) return rtl::kOk;
    ZuChunk types;
    try {
        if (types.LoadFrom(rtl::g_pFileManager, fileName) < 0) {
            rtl::g_pWarning->Printf("LBR: Can't load module (%s)\n", name.c_str());
            return rtl::kFail;
        }
    } catch (const std::exception&) {
        rtl::g_pWarning->Printf("LBR: Can't open module (%s)\n", name.c_str());
        return rtl::kFail;
    }
    // Entered only after a successful load, so a file that could not be read may be tried again.
    m_included.insert(name);
    return Include(types.GetTopNode());
}

rtl::Status Librarium::Include(const ZuChunkNode* top) {
    const ZuChunkNode* aliases = top->findNode(kAlias);
    // Must come before the loop, since PrepareResource resolves module names through these
    // aliases.
    if (!aliases->IsPlaceholder()) m_aliases.Prepare(aliases);
    ZuChunkNode* const library = m_types.GetTopNode();
    for (const ZuChunkNode* type = top->GetFirstChild(); !type->IsPlaceholder(); type = type->GetNext()) {
        if (type->GetName() == kAlias) continue;
        // The first definition of a name stays; a later one is skipped with a warning, and the
        // rest of the file is still taken in.
        if (!library->findNode(type->GetName().c_str())->IsPlaceholder()) {
            rtl::g_pWarning->Printf("LBR: Type(%s) allready exist.\n", type->GetName().c_str());
            continue;
        }
        ZuChunkNode* copy = type->DangerousCloneMe(library, type->GetName());
        PrepareResource(copy);
        // Points to the library's copy, not to `type`, whose tree belongs to the caller and may
        // end with the call, as it does when a file is included.
        m_typeTable[type->GetName()] = copy;
    }
    // Aliases serve only the file that names them.
    m_aliases.Clear();
    return rtl::kOk;
}

// An unknown name gives the parent of the library's top node instead of null, so callers can go on
// to findNode without a test and check what that returns.
const ZuChunkNode* Librarium::GetTypeDef(const com::zustring& name) const {
    const auto found = m_typeTable.find(name);
    return found == m_typeTable.end() ? m_types.GetTopNode()->GetParent() : found->second;
}

// A struct is preferred when a type has both; with neither, the result is the placeholder from the
// second search.
const ZuChunkNode* Librarium::GetTypeBody(const ZuChunkNode* typeNode) const {
    const ZuChunkNode* body = typeNode->findNode(kStruct);
    return body->IsPlaceholder() ? typeNode->findNode(kEnum) : body;
}

const ZuBrowsComment& Librarium::GetTypeComment(const ZuChunkNode* typeNode) const {
    return GetTypeBody(typeNode)->GetComment();
}

// The table has entries only for types that set some resource; all others share the one empty
// object.
const Librarium::TypeResource& Librarium::GetTypeResource(const ZuChunkNode* typeNode) const {
    const auto found = m_resources.find(typeNode);
    return found == m_resources.end() ? m_empty : found->second;
}

platform::Module* Librarium::GetSafeModule(const char* name) const {
    // An alias goes before a file of the same name. One whose module failed gives null at once, as
    // Prepare has already warned about it.
    if (platform::Module* alias = m_aliases.GetModule(name)) return alias == Alias::Failed() ? nullptr : alias;
    return OpenModule(ModuleName(name));
}

// The item's text is a module, or an alias for one, followed by the procedure's name. A missing
// item is normal and gives null without a warning.
Librarium::Procedure Librarium::GetSafeProcAddress(const ZuChunkNode* node, const char* itemName) const {
    const ZuChunkItem* item = node->findItem(itemName);
    if (item->IsPlaceholder()) return nullptr;
    const std::vector<std::string> parts = SplitList(item->GetString());
    const std::string module = parts.empty() ? std::string() : parts[0];
    const std::string procedure = parts.size() > 1 ? parts[1] : std::string();
    platform::Module* handle = GetSafeModule(module.c_str());
    if (!handle) return nullptr;
    Procedure address = platform::FindSymbol(handle, procedure);
    if (!address)
        rtl::g_pWarning->Printf("LBR: Can't find procedure %s in module %s\n", procedure.c_str(), module.c_str());
    return address;
}

const platform::Icon* Librarium::GetSafeIcon(const ZuChunkNode* node, const char* itemName) const {
    const ZuChunkItem* item = node->findItem(itemName);
    if (item->IsPlaceholder()) return nullptr;
    const std::vector<std::string> parts = SplitList(item->GetString());
    // One part names an icon file. Two parts name a module and the icon's number in it, so
    // "tools.dll, 3" asks for icon 3 of that module.
    if (parts.size() < 2) {
        const std::string file = parts.empty() ? std::string() : parts[0];
        const platform::Icon* icon = platform::LoadIconFile(file);
        if (!icon) rtl::g_pWarning->Printf("LBR: Can't load resource %s\n", file.c_str());
        return icon;
    }
    platform::Module* module = GetSafeModule(parts[0].c_str());
    if (!module) return nullptr;
    const int number = rtl::stoi(parts[1].c_str());
    // The sign is tested before the cast, which would turn -1 into a very large icon number.
    const platform::Icon* icon = number < 0 ? nullptr : platform::LoadModuleIcon(module, static_cast<unsigned>(number));
    if (!icon)
        rtl::g_pWarning->Printf("LBR: Can't load resource %s from file %s\n", parts[1].c_str(), parts[0].c_str());
    return icon;
}

// Must run while the aliases of the type's file are still set. The result is filed under the
// node's address, so `typeNode` has to be the library's own copy.
void Librarium::PrepareResource(ZuChunkNode* typeNode) {
    TypeResource resource;
    resource.Icon = GetSafeIcon(typeNode, "Icon");
    resource.IconSelected = GetSafeIcon(typeNode, "IconSelected");
    resource.IconDisabled = GetSafeIcon(typeNode, "IconDisabled");
    resource.Action = GetSafeProcAddress(typeNode, "Action");
    resource.SetString = GetSafeProcAddress(typeNode, "SetString");
    resource.GetString = GetSafeProcAddress(typeNode, "GetString");
    resource.OwnerDraw = GetSafeProcAddress(typeNode, "OwnerDraw");
    const auto text = [&](const char* itemName) {
        const ZuChunkItem* item = typeNode->findItem(itemName);
        return item->IsPlaceholder() ? com::zustring() : item->GetString();
    };
    resource.plugParams = text("plugParams");
    resource.OnAdd = text("OnAdd");
    resource.OnDelete = text("OnDelete");
    if (resource != m_empty) m_resources[typeNode] = resource;
    // Comes last because the lookups above read these items. An item read there but absent from
    // the list would stay on the type.
    for (const char* itemName : kResourceItems) typeNode->DeleteItem(itemName, false);
}

void Librarium::createTypeItems(const ZuChunkNode* source, ZuChunkNode* destination) const {
    for (const ZuChunkItem* item = source->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext()) {
        ZuChunkItem* clone = item->CloneMe(destination, item->GetName());
        // The browse type is set on the clone separately, and a clone that was refused comes back
        // as a placeholder and is passed over.
        if (!clone->IsPlaceholder()) clone->SetBrowsType(item->GetBrowsType());
    }
}

// Builds a type under `parent`, as a child called `name`, or into `parent` itself when the name is
// empty. A failure stops the building at that point; what has been added by then stays.
rtl::Status Librarium::CreateType(const com::zustring& typeName, ZuChunkNode* parent, const com::zustring& name) const {
    const ZuChunkNode* type = GetTypeDef(typeName);
    const ZuChunkNode* values = type->findNode(kEnum);
    // An enum type becomes a copy of its first value under the new name, so that value acts as the
    // default: with Red before Green, the item starts as Red. An enum without values is treated as
    // a struct type.
    if (!values->IsPlaceholder() && !values->GetFirstItem()->IsPlaceholder()) {
        // A placeholder parent, or an item of another type under that name, leaves nothing built.
        ZuChunkItem* value = values->GetFirstItem()->CloneMe(parent, name);
        if (value->IsPlaceholder()) return rtl::kFail;
        value->SetBrowsType(typeName);
        return rtl::kOk;
    }
    // The empty name is how createTypeNode lays a type's content over a node that already exists.
    ZuChunkNode* target = name.empty() ? parent : parent->Add(name, false);
    const ZuChunkNode* record = type->findNode(kStruct);
    if (record->IsPlaceholder()) {
        rtl::g_pWarning->Printf("Librarium: Can't find brows type <%s>\n", typeName.c_str());
        return rtl::kFail;
    }
    if (target->IsPlaceholder()) return rtl::kFail;
    // CreateType and createTypeNode draw on the same counter, so a part with a struct type uses
    // two levels: one for the part and one for its type.
    const NestingGuard nesting(m_nesting);
    if (nesting.TooDeep()) {
        WarnTooDeep(typeName.c_str());
        return rtl::kFail;
    }
    // Catches loops through other types: if A has a part of type B and B a part of type A, the set
    // holds A and B when A comes up again. Without this, the building would run on to the nesting
    // limit.
    if (m_building.count(typeName)) {
        rtl::g_pWarning->Printf("Librarium: Type <%s> contains itself\n", typeName.c_str());
        return rtl::kFail;
    }
    const BuildingGuard guard(m_building, typeName);

    // Super-types are built into the same node, in the order listed and before the record's own
    // content, so the record's parts can find the inherited children and add to them.
    for (const std::string& superName : SplitList(record->GetBrowsType())) {
        const ZuChunkNode* super = GetTypeDef(superName.c_str())->findNode(kStruct);
        if (super->IsPlaceholder()) {
            rtl::g_pWarning->Printf("Librarium: Can't find super-type <%s>\n", superName.c_str());
            return rtl::kFail;
        }
        const rtl::Status result = createTypeNode(super, target);
        if (result < 0) return result;
    }
    createTypeItems(record, target);
    // Taken once, after the super-types and before the first part. Asked again inside the loop, it
    // would turn true after the first part, and parts with repeated names would merge instead of
    // each getting a child.
    const bool hadChildren = !target->GetFirstChild()->IsPlaceholder();
    for (const ZuChunkNode* part = record->GetFirstChild(); !part->IsPlaceholder(); part = part->GetNext()) {
        ZuChunkNode* child = PartNode(target, part->GetName(), hadChildren);
        const rtl::Status result = createTypeNode(part, child);
        CopyBrowsAttributes(part, child);
        if (result < 0) return result;
    }
    CopyBrowsAttributes(record, target);
    // Set last because building a super-type can run CreateType on this same node, which leaves
    // the name of that type here.
    target->SetBrowsType(typeName);
    return rtl::kOk;
}

// Fills `destination` in layers: the types named by the source first, then the source's own items,
// then its parts, and its attributes at the end. Parts are handled by recursion, and a negative
// status from any depth is passed straight up.
rtl::Status Librarium::createTypeNode(const ZuChunkNode* source, ZuChunkNode* destination) const {
    const NestingGuard nesting(m_nesting);
    if (nesting.TooDeep()) {
        WarnTooDeep(source->GetName().c_str());
        return rtl::kFail;
    }
    // Since a list's types are not built here, a type may hold a list of its own kind without
    // counting as containing itself.
    if (source->m_browsList) {
        // A list only names the types of its future children.
        destination->SetBrowsType(source->GetBrowsType());
    } else {
        for (const std::string& typeName : SplitList(source->GetBrowsType())) {
            // Each type goes into the same node and sets its browse type, so with "A, B" the node
            // has the content of both and ends up with browse type B.
            const rtl::Status result = CreateType(typeName.c_str(), destination, com::zustring());
            if (result < 0) return result;
        }
    }
    createTypeItems(source, destination);
    // True when the types above brought children; the source's parts then extend those of the same
    // name instead of adding new ones.
    const bool hadChildren = !destination->GetFirstChild()->IsPlaceholder();
    for (const ZuChunkNode* part = source->GetFirstChild(); !part->IsPlaceholder(); part = part->GetNext()) {
        ZuChunkNode* child = PartNode(destination, part->GetName(), hadChildren);
        // Copied before the part is built, so that a hidden or const access of the part is in
        // place first and the access of its types cannot replace it.
        CopyBrowsAttributes(part, child);
        const rtl::Status result = createTypeNode(part, child);
        if (result < 0) return result;
    }
    // Applied once more after the types, whose records have put their own flags and comments on
    // the node; this way the source's flags, and its name and comment where given, win.
    CopyBrowsAttributes(source, destination);
    return rtl::kOk;
}
