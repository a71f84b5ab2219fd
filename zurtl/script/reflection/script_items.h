#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/script/lua/lua_function.h>
#include <zurtl/script/reflection/class_table.h>

#include <typeinfo>

/// The items that the script binding reads from a class table: named values, data fields, script methods and
/// script properties. Hosts make them with `meta::MakeItem`, which places them in the tables' item storage (their
/// table destroys them in place); zurtl/script/lua/class_export.h builds whole entries in one line each.
namespace meta {

/// A named constant of a class (entry kind 3).
class ZURTL_API Value : public Item {
public:
    explicit Value(const com::zustring& name) : m_name(name) {}
    ~Value() override;

    /// The constant's type and its bytes.
    [[nodiscard]] virtual const std::type_info& GetType() const = 0;
    [[nodiscard]] virtual const void* GetData() const = 0;

    std::uint32_t m_word = 0;
    com::zustring m_name;
};

/// A named boolean constant; the binding reads "LUA_IsChassis".
class ZURTL_API BoolValue : public Value {
public:
    BoolValue(const com::zustring& name, bool value) : Value(name), m_value(value) {}
    ~BoolValue() override;

    [[nodiscard]] const std::type_info& GetType() const override { return typeid(bool); }
    [[nodiscard]] const void* GetData() const override { return &m_value; }

    bool m_value;
};

/// A data field (entry kind 4). Its flags keep a property's accessors out of scripts.
class ZURTL_API DataField : public Item {
public:
    static constexpr unsigned char kNoSetter = 0x04;
    static constexpr unsigned char kNoGetter = 0x08;

    explicit DataField(const com::zustring& name, unsigned char flags = 0, std::uint32_t offset = 0,
                       std::uint32_t size = 0)
        : m_name(name), m_offset(offset), m_size(size), m_flags(flags) {}
    ~DataField() override;

    com::zustring m_name;
    std::uint32_t m_offset;
    std::uint32_t m_size;
    std::uint32_t m_reserved = 0;
    unsigned char m_flags;
};

/// A method that scripts call on objects of the class (entry kind 9).
class ZURTL_API ScriptMethod : public Item {
public:
    ScriptMethod(const char* name, lua_CFunction function) : m_name(name), m_function(function) {}
    ~ScriptMethod() override;

    const char* m_name;
    lua_CFunction m_function;
};

/// A property that scripts read with "Get" and write with "Set" and its name (entry kind 10). The name carries the
/// field type's prefix ("f_brightness"); the part after the prefix names the data field that it stands for. Both
/// accessors receive that field's item as upvalue 1.
class ZURTL_API ScriptProperty : public Item {
public:
    ScriptProperty(const com::zustring& name, lua_CFunction getter, lua_CFunction setter)
        : m_name(name), m_getter(getter), m_setter(setter) {}
    ~ScriptProperty() override;

    com::zustring m_name;
    lua_CFunction m_getter;
    lua_CFunction m_setter;
};

} // namespace meta
