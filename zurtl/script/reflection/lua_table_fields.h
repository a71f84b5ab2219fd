#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/script/lua/table_links.h>

#include <vector>

/// What a script table holds, as reflected fields: each field's type, from the prefix of its key or else from the
/// kind of its value; and the report line for a field that failed to move between an object and a table.
///
///     std::vector<meta::LuaTableItem> fields;
///     meta::EnumerateLuaTable(fields, &link, "settings");
///     for (const auto& field : fields) if (field.type->type == meta::kTypeFloat) ...
///
/// On the thread that owns the script layer.
namespace meta {

struct TypeParams;

/// One field of a table: its type, the key split at its first '_', and the whole key.
struct ZURTL_API LuaTableItem {
    const TypeParams* type = nullptr;
    com::zustring prefix;
    com::zustring name;
    com::zustring key;
};

/// Collects the fields that a table enumeration passes, typed as `EnumerateLuaTable` describes.
class ZURTL_API LuaEnumeratorImpl : public lua::TableEnumerator {
public:
    explicit LuaEnumeratorImpl(std::vector<LuaTableItem>& items) : m_items(&items) {}
    virtual ~LuaEnumeratorImpl() = default;
    void OnField(const com::zustring& key, lua::BaseType kind) override;

private:
    std::vector<LuaTableItem>* m_items;
};

/// Empties `items` and fills it with the fields of the table at `path` of the link's table, in the order the table
/// is walked. A key whose prefix names a field type has that type; otherwise booleans are bools, numbers floats and
/// strings strings, and a table without a typed key is skipped.
ZURTL_API void EnumerateLuaTable(std::vector<LuaTableItem>& items, const lua::TableLinkBase* link,
                                 const com::zustring& path);

/// One line on the error output: "Lamp: serializing of field 'f_speed' from properties to LUA table failed due
/// to: <reason>" (or "from LUA table to properties" when not `toLua`).
ZURTL_API void ReportSerializeTableError(const com::zustring& className, bool toLua, const com::zustring& field,
                                         const com::zustring& reason);

} // namespace meta
