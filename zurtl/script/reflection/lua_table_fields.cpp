/*
 * Lists a script table's entries as typed fields and reports fields that failed to move. The
 * listing empties the caller's vector, then hands the link an enumerator that appends to that same
 * vector.
 */
#include <zurtl/script/reflection/lua_table_fields.h>

#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/script/reflection/type_params.h>

namespace meta {

void LuaEnumeratorImpl::OnField(const com::zustring& key, lua::BaseType kind) {
    LuaTableItem item;
    item.key = key;
    // The split is kept even when the prefix is unknown: a number under "x_speed" becomes a float
    // with prefix "x" and name "speed".
    const TypeParams* type = &ParseName(item.prefix, item.name, key);
    if (type->type == kTypeNone) {
        if (kind == lua::kBaseNone || kind == lua::kBaseTable) return;
        type = &GetTypeParams(kind);
    }
    // Points into the shared type table, so a later LoadPrefixTable leaves it dangling.
    item.type = type;
    m_items->push_back(std::move(item));
}

void EnumerateLuaTable(std::vector<LuaTableItem>& items, const lua::TableLinkBase* link, const com::zustring& path) {
    items.clear();
    if (!link) return;
    LuaEnumeratorImpl enumerator(items);
    link->EnumerateTable(path, &enumerator);
}

void ReportSerializeTableError(const com::zustring& className, bool toLua, const com::zustring& field,
                               const com::zustring& reason) {
    *rtl::g_pError << className << ": serializing of field '" << field << "' "
                   << (toLua ? "from properties to LUA table" : "from LUA table to properties")
                   << " failed due to: " << reason << endl;
}

} // namespace meta
