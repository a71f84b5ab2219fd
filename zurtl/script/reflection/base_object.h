#pragma once

#include <zurtl/core/export.h>
#include <zurtl/script/reflection/class_table.h>

/// The base of reflected host objects: each tells the class table of its own class. A reflected class follows the
/// same pattern as the base, with its own static table and entry array:
///
///     class Lamp : public meta::BaseObject {
///     public:
///         const meta::Table* RetrieveClassMetadata() const override { return &m_classMetaData; }
///         static meta::Table m_classMetaData;
///     };
///     template <> meta::Entry meta::BaseObject::TableWrapper<Lamp>::ms_table[] = {{}};
///     meta::Table Lamp::m_classMetaData("Lamp", sizeof(Lamp), meta::BaseObject::TableWrapper<Lamp>::ms_table,
///                                       &meta::BaseObject::m_classMetaData);
///
/// The table "BaseObject" is registered while the library loads, with no parent and no entries.
namespace meta {

class ZURTL_API BaseObject {
public:
    /// The entry array of a class's table, one per class.
    template <typename T>
    struct TableWrapper {
        static Entry ms_table[];
    };

    BaseObject() = default;
    BaseObject(const BaseObject&) = default;
    BaseObject& operator=(const BaseObject&) = default;
    virtual ~BaseObject();

    /// The table of the object's class; the base's is `m_classMetaData`.
    [[nodiscard]] virtual const Table* RetrieveClassMetadata() const;

    static Table m_classMetaData;
};

template <>
ZURTL_API Entry BaseObject::TableWrapper<BaseObject>::ms_table[];

} // namespace meta
