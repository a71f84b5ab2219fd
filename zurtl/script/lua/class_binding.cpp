#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/export_registry.h>
#include <zurtl/script/lua/internal/attach_unit.h>
#include <zurtl/script/lua/internal/object_links.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/weak_objects.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/script/reflection/class_table.h>
#include <zurtl/script/reflection/script_items.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lua {
namespace {

namespace api = platform::lua;

constexpr const char* kChassisValue = "LUA_IsChassis";

int ConstructorGuard(lua_State* state) {
    *rtl::g_pError << "Tried to use class constructor. Objects of this type may be only created from the C++ code."
                   << endl;
    PrintCallStack(state);
    return 0;
}

// The collector of classes bound on demand: their objects belong to native code.
int KeepObject(lua_State*) { return 0; }

void SetField(lua_State* state, int table, const char* name, lua_CFunction function, void* upvalue) {
    api::PushString(state, name);
    if (upvalue) {
        api::PushLightUserdata(state, upvalue);
        api::PushClosure(state, function, 1);
    } else {
        api::PushClosure(state, function, 0);
    }
    api::RawSet(state, table);
}

// The first data field of that name in the class or an ancestor, own fields first.
const meta::DataField* FindField(const meta::Table* table, std::string_view name) {
    for (const meta::Table* owner = table; owner; owner = owner->GetParent()) {
        for (const meta::Entry& entry : owner->GetRange(meta::kDataField)) {
            const auto* field = static_cast<const meta::DataField*>(entry.item);
            if (std::string_view(field->m_name) == name) return field;
        }
    }
    return nullptr;
}

void AddMethods(lua_State* state, int classTable, const meta::Table* table) {
    // Ancestors come last, so that their method of a name replaces the class's own: saved scripts expect it.
    for (const meta::Table* owner = table; owner; owner = owner->GetParent()) {
        for (const meta::Entry& entry : owner->GetRange(meta::kScriptMethod)) {
            const auto* method = static_cast<const meta::ScriptMethod*>(entry.item);
            SetField(state, classTable, method->m_name, method->m_function, nullptr);
        }
    }
}

void AddProperties(lua_State* state, int classTable, const meta::Table* table) {
    for (const meta::Table* owner = table; owner; owner = owner->GetParent()) {
        for (const meta::Entry& entry : owner->GetRange(meta::kScriptProperty)) {
            const auto* property = static_cast<const meta::ScriptProperty*>(entry.item);
            std::string_view name(property->m_name);
            if (const auto underscore = name.find('_'); underscore != std::string_view::npos) {
                name.remove_prefix(underscore + 1);
            }
            const meta::DataField* field = FindField(table, name);
            if (!field || name.empty()) continue;
            std::string accessor(name);
            accessor[0] = static_cast<char>(com::fast_toupper[static_cast<unsigned char>(accessor[0])]);
            void* fieldItem = const_cast<meta::DataField*>(field);
            if (!(field->m_flags & meta::DataField::kNoGetter) && property->m_getter) {
                SetField(state, classTable, ("Get" + accessor).c_str(), property->m_getter, fieldItem);
            }
            if (!(field->m_flags & meta::DataField::kNoSetter) && property->m_setter) {
                SetField(state, classTable, ("Set" + accessor).c_str(), property->m_setter, fieldItem);
            }
        }
    }
}

bool IsChassis(const meta::Table* table) {
    for (const meta::Entry& entry : table->GetRange(meta::kNamedValue)) {
        if (entry.order != 0 && entry.order != 1) continue;
        const auto* value = static_cast<const meta::Value*>(entry.item);
        if (std::string_view(value->m_name) != kChassisValue || value->GetType() != typeid(bool)) continue;
        return *static_cast<const bool*>(value->GetData());
    }
    return false;
}

// Fills the class table at `classTable` from the reflection table of that name.
void FillClassTable(lua_State* state, int classTable, const com::zustring& className) {
    const meta::Table* table = meta::ClassServer::GetInstance()->Find(className);
    if (!table) return;
    AddMethods(state, classTable, table);
    AddProperties(state, classTable, table);
    if (IsChassis(table)) SetField(state, classTable, "AttachUnit", &AttachUnitFunction, nullptr);
}

// The class of the registry name of an object's metatable. Method calls ask for it all the time, so the last
// answer is kept: the name's text is the interpreter's, which keeps one copy of each string, and the server's
// generation tells that the table is still the one registered.
const meta::Table* ClassNamed(const char* name, std::size_t length) {
    struct Remembered {
        const char* name = nullptr;
        std::size_t length = 0;
        std::uint64_t generation = 0;
        const meta::Table* table = nullptr;
    };
    static Remembered last;
    const meta::ClassServer* server = meta::ClassServer::GetInstance();
    if (last.table && last.name == name && last.length == length && last.generation == server->GetGeneration() &&
        std::string_view(last.table->GetName()) == std::string_view(name, length)) {
        return last.table;
    }
    const meta::Table* table = server->Find(std::string_view(name, length));
    if (table) last = {name, length, server->GetGeneration(), table};
    return table;
}

// What an object's link says of its class, so that checking "self" needs no lookup by name: the server's table for
// the registry's name of the link's metatable, as of a generation, once a call has looked it up. A link's metatable
// never changes, nor does the registry's name of a metatable, so one mark per metatable serves every link; the
// registry keeps the marks of a state, out of the scripts' reach, as long as the state lives.
struct ClassMark {
    const meta::Table* table;
    std::uint64_t generation;
};

const char g_classMarksKey = 'c';

// The mark of the metatable at `metatable`, made when missing; null when the registry names no such metatable.
ClassMark* MarkOfMetatable(lua_State* state, int metatable) {
    const int top = api::GetTop(state);
    api::PushValue(state, metatable);
    api::RawGet(state, api::kRegistryIndex);
    const bool named = api::Type(state, -1) == api::kString;
    api::SetTop(state, top);
    if (!named) return nullptr;

    auto* key = const_cast<char*>(&g_classMarksKey);
    api::PushLightUserdata(state, key);
    api::RawGet(state, api::kRegistryIndex);
    if (api::Type(state, -1) != api::kTable) {
        api::SetTop(state, top);
        api::NewTable(state);
        api::PushLightUserdata(state, key);
        api::PushValue(state, -2);
        api::RawSet(state, api::kRegistryIndex);
    }
    const int marks = api::GetTop(state);
    api::PushValue(state, metatable);
    api::RawGet(state, marks);
    auto* mark = static_cast<ClassMark*>(api::ToUserdata(state, -1));
    if (api::Type(state, -1) != api::kUserdata) {
        api::SetTop(state, marks);
        api::PushValue(state, metatable);
        mark = static_cast<ClassMark*>(api::NewUserdata(state, sizeof(ClassMark)));
        *mark = {nullptr, 0};
        api::RawSet(state, marks);
    }
    api::SetTop(state, top);
    return mark;
}

// The server, taken once: method calls read its generation all the time.
const meta::ClassServer& Server() {
    static const meta::ClassServer* const server = meta::ClassServer::GetInstance();
    return *server;
}

// The object of "self" when the mark in its link vouches for its class; null when the mark cannot tell, and the
// full check then decides and reports. The mark learns its class as the full check does, from the registry's name
// of the link's metatable, and again whenever the server's tables have changed since.
void* MarkedSelf(lua_State* state, const meta::Table* table) {
    auto* link = static_cast<void**>(
        api::LinkBlockOfSize(state, 1, ObjectLinkKey(), internal::kOwnedLinkSize, internal::kBorrowedLinkSize));
    if (!link || !link[0] || !link[1]) return nullptr;
    auto* mark = static_cast<ClassMark*>(link[1]);
    const std::uint64_t generation = Server().GetGeneration();
    if (!mark->table || mark->generation != generation) [[unlikely]] {
        const char* className = nullptr;
        std::size_t length = 0;
        if (!api::ObjectLink(state, 1, ObjectLinkKey(), &className, &length)) return nullptr;
        mark->table = ClassNamed(className, length);
        mark->generation = generation;
    }
    // Most methods are called on objects of their own class.
    const meta::Table* objectClass = mark->table;
    if (objectClass == table && table) return link[0];
    return objectClass && objectClass->IsDerivedFrom(table) ? link[0] : nullptr;
}

} // namespace

void BindClass(lua_State* state, const com::zustring& className, lua_CFunction constructor, lua_CFunction collector) {
    const int top = api::GetTop(state);
    api::NewTable(state);
    const int classTable = api::GetTop(state);
    api::NewMetatable(state, className.c_str());
    const int metatable = api::GetTop(state);

    // Raw, so that a script's guard on its globals cannot stop a class that native code binds.
    api::PushLString(state, className.data(), className.length());
    api::PushValue(state, classTable);
    api::RawSet(state, api::kGlobalsIndex);

    api::PushString(state, "__index");
    api::PushValue(state, classTable);
    api::RawSet(state, metatable);
    SetField(state, metatable, "__gc", collector, nullptr);

    api::NewTable(state);
    api::PushString(state, "__call");
    api::PushClosure(state, constructor, 0);
    api::PushString(state, "new");
    api::PushValue(state, -2);
    api::RawSet(state, classTable);
    api::RawSet(state, -3);
    api::SetMetatable(state, classTable);

    FillClassTable(state, classTable, className);
    api::SetTop(state, top);
}

namespace {

// With [T, M] at the top: the link of `linkSize` bytes (owned or borrowed, internal/object_links.h).
void LinkObjectOfSize(lua_State* state, void* object, std::size_t linkSize) {
    const int metatable = api::GetTop(state);
    const int table = metatable - 1;
    ClassMark* mark = api::Type(state, metatable) == api::kTable ? MarkOfMetatable(state, metatable) : nullptr;
    api::PushLightUserdata(state, ObjectLinkKey());
    auto* link = static_cast<void**>(api::NewUserdata(state, linkSize));
    link[0] = object;
    link[1] = mark;
    api::PushValue(state, metatable);
    api::SetMetatable(state, -2);
    api::RawSet(state, table);
    api::SetMetatable(state, table);
}

} // namespace

void LinkObject(lua_State* state, void* object) { LinkObjectOfSize(state, object, internal::kOwnedLinkSize); }

void ObjectToLua(lua_State* state, void* object, const char* className) {
    api::NewTable(state);
    api::GetRegisteredMetatable(state, className);
    LinkObject(state, object);
}

void MakeObjectOfClass(lua_State* state, const com::zustring& className, void* object) {
    api::GetRegisteredMetatable(state, className.c_str());
    if (api::Type(state, -1) != api::kTable) {
        api::SetTop(state, -2);
        BindClass(state, className, &ConstructorGuard, &KeepObject);
        api::GetRegisteredMetatable(state, className.c_str());
    }
    // Native code owns the object: its class's collector must not delete it when scripts let the table go.
    LinkObjectOfSize(state, object, internal::kBorrowedLinkSize);
}

void* ObjectPtrFromMeta(lua_State* state, const meta::Table* table, int index) {
    if (api::Type(state, index) != api::kTable) {
        *rtl::g_pError << "LUA: Failed to get object pointer - not a table on the stack! Stack pos: ^2" << index
                       << endl;
        PrintCallStack(state);
        return nullptr;
    }
    // Only a userdata that the binding made holds an address: scripts can copy a link key into a table of their own
    // and put anything under it.
    const char* className = nullptr;
    std::size_t length = 0;
    void* object = nullptr;
    if (void* block = api::ObjectLink(state, index, ObjectLinkKey(), &className, &length)) {
        const meta::Table* objectClass = ClassNamed(className, length);
        if (objectClass && objectClass->IsDerivedFrom(table)) object = *static_cast<void**>(block);
    }
    if (!object) {
        *rtl::g_pError << "LUA: Failed to get object pointer - no object link or wrong type! Stack pos: ^2" << index
                       << endl;
        PrintCallStack(state);
    }
    return object;
}

void* ObjectPtrFromMetaCall(lua_State* state, const meta::Table* table) {
    void* object = MarkedSelf(state, table);
    if (!object) [[unlikely]]
        object = ObjectPtrFromMeta(state, table, 1);
    if (object) api::Remove(state, 1);
    return object;
}

int PutWeakObjectToStack(lua_State* state, void* object, const meta::Table* table) {
    api::PushLightUserdata(state, object);
    api::RawGet(state, api::kRegistryIndex);
    if (api::Type(state, -1) == api::kTable) return 1;
    api::SetTop(state, -2);
    if (GetWeakObject(state, object)) return 1;
    api::NewTable(state);
    MakeObjectOfClass(state, table ? table->GetName() : com::zustring(), object);
    StoreWeakObject(state, object);
    return 1;
}

} // namespace lua
