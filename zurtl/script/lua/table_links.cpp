/*
 * Connects native code to script tables through several kinds of link, which differ in how they
 * find and hold their table: by a path from the globals, by a weak object entry, by a strong
 * registry entry, or by a stack position. MyTableToStack pushes the table, and the lookups and
 * most handler calls build on it. PrepareHandlerCall leaves a function ready on the stack, the
 * caller adds the arguments, and MakeHandlerCall runs it. A table carries a mark that names its
 * link, which scripts use to attach units, so a link that goes must remove its mark or cut off the
 * table. Most links work on the senior machine's state.
 */
#include <zurtl/script/lua/table_links.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/lua/lua_api.h>
#include <zurtl/script/lua/export_registry.h>
#include <zurtl/script/lua/internal/live_states.h>
#include <zurtl/script/lua/internal/table_walks.h>
#include <zurtl/script/lua/script_machine.h>
#include <zurtl/script/lua/senior_vm.h>
#include <zurtl/script/lua/weak_objects.h>

#include <algorithm>

namespace lua {
namespace {

namespace api = platform::lua;

// Pushes registry[light userdata of `key`] and returns true when it is a table; else pushes nothing.
bool PushRegistryTable(lua_State* state, const void* key) {
    api::PushLightUserdata(state, const_cast<void*>(key));
    api::RawGet(state, api::kRegistryIndex);
    if (api::Type(state, -1) == api::kTable) return true;
    api::SetTop(state, -2);
    return false;
}

// registry[light userdata of `key`] = the value at the top, which is popped.
void SetRegistryEntry(lua_State* state, const void* key) {
    api::PushLightUserdata(state, const_cast<void*>(key));
    // Moves the key below the value, the order a raw set needs. With nil as the value the entry is
    // removed.
    api::Insert(state, -2);
    api::RawSet(state, api::kRegistryIndex);
}

// With a table at the top: table[link key] = the link.
void MarkLink(lua_State* state, const TableLinkBase* link) {
    api::PushLightUserdata(state, LinkKey());
    api::PushLightUserdata(state, const_cast<TableLinkBase*>(link));
    api::RawSet(state, -3);
}

// With a table at the top: whether its link key names `link`; the table stays.
bool IsMarkedBy(lua_State* state, const TableLinkBase* link) {
    api::PushLightUserdata(state, LinkKey());
    api::RawGet(state, -2);
    // A table without the mark gives nil, which reads as null and so matches no link.
    const bool marked = api::ToUserdata(state, -1) == link;
    api::SetTop(state, -2);
    return marked;
}

// With [handler, table] wanted and the table at the top: reads table[name]; true when it is a function.
bool PushFunctionOfTable(lua_State* state, const com::zustring& name) {
    api::PushLString(state, name.data(), name.length());
    // The lookup is protected because an `__index` metamethod may raise an error.
    if (api::GetTableProtected(state, -2) == api::kOk && api::Type(state, -1) == api::kFunction) {
        // Turns [table, function] into [function, table], so that the table goes along as the
        // first argument.
        api::Insert(state, -2);
        return true;
    }
    // Pops the table together with the value or the error message that the lookup left.
    api::SetTop(state, -3);
    return false;
}

void ReportHandlerError(const char* before, const com::zustring& name, const char* after, const LuaError& error) {
    *rtl::g_pError << before << name << after << endl << error.what() << endl;
}

} // namespace

TableLinkBase::~TableLinkBase() {
    // The units outlive the link and must forget it here; otherwise their own destructors would
    // call UnAttachUnit on a link that is gone.
    const std::vector<ScriptMethodCaller*> units = m_units;
    for (ScriptMethodCaller* unit : units) unit->UnAttachFromChassis();
}

// A reload leaves the table alone by default; ObjectTableLink overrides this to renew its table
// from the template.
void TableLinkBase::Reconnect() {}

bool TableLinkBase::PrepareHandlerCall(const com::zustring&) { return false; }

void TableLinkBase::HandleCallError(const com::zustring&, const LuaError&) {}

lua_State* TableLinkBase::GetLinkState() const { return GetSeniorState(); }

bool TableLinkBase::Has(const com::zustring& path, const com::zustring& name) const {
    lua_State* state = GetLinkState();
    // The steps below may stop halfway with values still pushed, so the height is noted here and
    // restored at the end.
    const int top = api::GetTop(state);
    bool present = false;
    if (MyTableToStack() && FindSubtable(state, path)) {
        // An empty name asks for the table at `path` itself.
        present = name.empty();
        if (!present) {
            api::PushLString(state, name.data(), name.length());
            // Only nil counts as absent: a field holding false is present.
            present = api::GetTableProtected(state, -2) == api::kOk && api::Type(state, -1) != api::kNil;
        }
    }
    api::SetTop(state, top);
    return present;
}

void TableLinkBase::EnumerateTable(const com::zustring& path, TableEnumerator* enumerator) const {
    lua_State* state = GetLinkState();
    const int top = api::GetTop(state);
    if (enumerator && MyTableToStack() && FindSubtable(state, path)) {
        // An absolute position, because keys and values pile up above the table during the walk.
        const int table = api::GetTop(state);
        api::PushNil(state);
        while (api::Next(state, table)) {
            const int keyKind = api::Type(state, -2);
            BaseType kind = kBaseNone;
            switch (api::Type(state, -1)) {
                case api::kTable:
                    kind = kBaseTable;
                    break;
                case api::kBoolean:
                    kind = kBaseBoolean;
                    break;
                case api::kNumber:
                    kind = kBaseNumber;
                    break;
                case api::kString:
                    kind = kBaseString;
                    break;
                default:
                    break;
            }
            // Functions, userdata and other kinds are passed over, and so are fields whose key is
            // neither a string nor a number.
            if ((keyKind == api::kString || keyKind == api::kNumber) && kind != kBaseNone) {
                // From a copy of the key, so that a number key driving the walk stays a number.
                api::PushValue(state, -2);
                // ToString changes a number in place: key 3 reaches the enumerator as "3", while
                // the original below stays the number that Next needs.
                std::size_t length = 0;
                const char* text = api::ToString(state, -1, &length);
                const com::zustring key(text, text + length);
                api::SetTop(state, -2);
                // The enumerator must not add fields to this table, since Next is undefined after
                // that, and must leave the stack as it found it.
                enumerator->OnField(key, kind);
            }
            // Pops the value only; the key stays, as Next continues from it.
            api::SetTop(state, -2);
        }
    }
    api::SetTop(state, top);
}

void TableLinkBase::MakeHandlerCall(int argumentCount, int resultCount) {
    MakePreparedCall(GetLinkState(), argumentCount, resultCount);
}

bool TableLinkBase::AttachUnit(ScriptMethodCaller* unit) {
    // The refusal of a unit already listed is what makes AttachUnitFunction report and stop.
    if (std::find(m_units.begin(), m_units.end(), unit) != m_units.end()) return false;
    m_units.push_back(unit);
    return true;
}

bool TableLinkBase::UnAttachUnit(ScriptMethodCaller* unit) {
    const auto found = std::find(m_units.begin(), m_units.end(), unit);
    if (found == m_units.end()) return false;
    m_units.erase(found);
    return true;
}

// Dynamic links.

DynamicTableLink::~DynamicTableLink() = default;

bool DynamicTableLink::MyTableToStack() const {
    lua_State* state = GetLinkState();
    // The path is followed from the globals at every use, so a table that a script has put in the
    // old one's place is found.
    api::PushValue(state, api::kGlobalsIndex);
    return FindSubtable(state, m_path);
}

bool DynamicTableLink::PrepareHandlerCall(const com::zustring& name) {
    return MyTableToStack() && PushFunctionOfTable(GetLinkState(), name);
}

void DynamicTableLink::HandleCallError(const com::zustring& name, const LuaError& error) {
    ReportHandlerError("Error encountered while executing script function ^2", name,
                       ("^1for the table ^2" + m_path + "^1() Error message: ").c_str(), error);
}

// Persistent links.

PersistentTableLink::~PersistentTableLink() {
    // The table may outlive the link; it must not name a link that is gone.
    if (!m_connected || !SeniorVMPresent()) return;
    lua_State* state = GetLinkState();
    if (!GetWeakObject(state, m_object)) return;
    // Another link may have marked the same object's table since then; its mark must stay.
    if (IsMarkedBy(state, this)) {
        api::PushLightUserdata(state, LinkKey());
        api::PushNil(state);
        api::RawSet(state, -3);
    }
    api::SetTop(state, -2);
}

bool PersistentTableLink::MyTableToStack() const { return GetWeakObject(GetLinkState(), m_object); }

bool PersistentTableLink::PrepareHandlerCall(const com::zustring& name) {
    // Goes by the object and not through MyTableToStack, the same way as a unit without a chassis.
    return PrepareObjectMethodCall(GetLinkState(), m_object, name);
}

void PersistentTableLink::HandleCallError(const com::zustring& name, const LuaError& error) {
    ReportHandlerError("LUA: Error encountered while executing script function ^2", name,
                       ("^1 by the persistent link to the table ^2" + m_path + "^1() Error message: ").c_str(), error);
}

void PersistentTableLink::SetTable(const com::zustring& path) {
    m_path = path;
    lua_State* state = GetLinkState();
    // On failure the path is kept but `m_connected` is not set here, and the destructor of a link
    // that never connected leaves the state alone.
    if (!PrepareTableLinkPath(state, path)) return;
    MakeObjectOfClass(state, m_className, m_object);
    MarkLink(state, this);
    // A weak entry does not keep the table alive; that is left to the script variable at `path`.
    StoreWeakObject(state, m_object);
    api::SetTop(state, -2);
    m_connected = true;
}

void PersistentTableLink::Disconnect() {
    m_connected = false;
    // Asking for the link state would make a new senior machine if there were none, so its
    // presence is tested first. The other links do the same when they go.
    if (!SeniorVMPresent()) return;
    lua_State* state = GetLinkState();
    if (GetWeakObject(state, m_object)) UnlinkObjectTable(state);
    RemoveWeakObject(state, m_object);
}

// Object links.

ObjectTableLink::~ObjectTableLink() { Disconnect(); }

// The registry entry is a strong one, so the table lives until Disconnect, even when no script
// variable names it.
bool ObjectTableLink::MyTableToStack() const { return PushRegistryTable(GetLinkState(), m_object); }

bool ObjectTableLink::PrepareHandlerCall(const com::zustring& name) {
    return MyTableToStack() && PrepareMethodCall(GetLinkState(), name);
}

void ObjectTableLink::HandleCallError(const com::zustring& name, const LuaError& error) {
    ReportHandlerError("LUA Error encountered while executing script function ^2", name,
                       "^1 by the object table link. Error message: ", error);
}

bool ObjectTableLink::CreateLinkedTable(const com::zustring& templatePath) {
    m_templatePath = templatePath;
    lua_State* state = GetLinkState();
    if (!FindTablePath(state, templatePath)) {
        *rtl::g_pError << "LUA: Creating template object failed: the source table ^2" << templatePath << "^1 not found!"
                       << endl;
        return false;
    }
    // Drops an older weak entry of the object, as this link finds its table through the registry.
    RemoveWeakObject(state, m_object);
    // Works on a deep copy, so that changes one object makes in its nested tables do not reach the
    // template or other objects.
    if (!CopyTableDeep(state)) {
        *rtl::g_pError << "LUA: Creating template object failed: the source table ^2" << templatePath
                       << "^1 is cyclic or nested deeper than " << kMaxTableDepth << " levels!" << endl;
        api::SetTop(state, -2);
        return false;
    }
    MakeObjectOfClass(state, m_className, m_object);
    MarkLink(state, this);
    // Pops the table, so the class and the mark, which need it on top, come before.
    SetRegistryEntry(state, m_object);
    m_connected = true;
    AddReconnectLink(this);
    return true;
}

void ObjectTableLink::Disconnect() {
    // Comes before the test for the senior machine, because the reconnect list must lose this link
    // even when the machine is gone.
    if (m_connected) RemoveReconnectLink(this);
    m_connected = false;
    if (!SeniorVMPresent()) return;
    lua_State* state = GetLinkState();
    if (PushRegistryTable(state, m_object)) UnlinkObjectTable(state);
    // Written even when no table was found; a second Disconnect, such as the destructor's after an
    // explicit one, thus does no harm.
    api::PushNil(state);
    SetRegistryEntry(state, m_object);
}

void ObjectTableLink::Reconnect() {
    // With the table gone from the registry there is nothing to merge into, so a new copy of the
    // template is made.
    if (!MyTableToStack()) {
        CreateLinkedTable(m_templatePath);
        return;
    }
    lua_State* state = GetLinkState();
    if (!FindTablePath(state, m_templatePath)) {
        *rtl::g_pError << "LUA: Failed to reset object tablke link: the source table ^2" << m_templatePath
                       << "^1 not found!" << endl;
        // Pops the object's table, which stays as it was before the reload.
        api::SetTop(state, -2);
        return;
    }
    // The object's table and the template above it are both on the stack here; the merge keeps the
    // same table, so script references to it stay valid.
    MergeTemplate(state);
    api::SetTop(state, -3);
}

// Owned links.

OwnedTableLink::~OwnedTableLink() {
    if (!SeniorVMPresent()) return;
    lua_State* state = GetLinkState();
    // The entry is keyed by the link's own address. Left behind, it would keep the table alive and
    // give it to a later link at that address.
    api::PushNil(state);
    SetRegistryEntry(state, this);
}

bool OwnedTableLink::MyTableToStack() const { return PushRegistryTable(GetLinkState(), this); }

bool OwnedTableLink::PrepareHandlerCall(const com::zustring& name) {
    return MyTableToStack() && PrepareMethodCall(GetLinkState(), name);
}

void OwnedTableLink::HandleCallError(const com::zustring& name, const LuaError& error) {
    ReportHandlerError("LUA Error encountered while executing script function ^2", name,
                       "^1 by the owned table link. Error message: ", error);
}

void OwnedTableLink::CreateTable() {
    lua_State* state = GetLinkState();
    api::NewTable(state);
    // Replaces the table of an earlier call, which is then left to the garbage collector unless a
    // script still holds it.
    SetRegistryEntry(state, this);
}

// Parameter links.

ParameterTableLink::~ParameterTableLink() = default;

bool ParameterTableLink::MyTableToStack() const {
    if (api::Type(m_state, m_index) != api::kTable) return false;
    // Pushes a second reference, so that callers can pop it without removing the parameter itself.
    // The link only works while that stack position still holds the table.
    api::PushValue(m_state, m_index);
    return true;
}

// A parameter table is read as data and offers no handlers.
bool ParameterTableLink::PrepareHandlerCall(const com::zustring&) { return false; }

} // namespace lua
