#include <zurtl/script/reflection/base_object.h>

namespace meta {

BaseObject::~BaseObject() = default;

const Table* BaseObject::RetrieveClassMetadata() const { return &m_classMetaData; }

template <>
Entry BaseObject::TableWrapper<BaseObject>::ms_table[] = {{}};

Table BaseObject::m_classMetaData("BaseObject", sizeof(BaseObject), BaseObject::TableWrapper<BaseObject>::ms_table,
                                  nullptr);

} // namespace meta
