/*
 * The virtual members of the reflection root; its table is defined elsewhere.
 */
#include <zurtl/script/reflection/base_object.h>

namespace meta {

BaseObject::~BaseObject() = default;

const Table* BaseObject::RetrieveClassMetadata() const { return &m_classMetaData; }

} // namespace meta
