/*
 * Keeps the script items' virtual destructors out of line, in one translation unit.
 */
#include <zurtl/script/reflection/script_items.h>

namespace meta {

Value::~Value() = default;
BoolValue::~BoolValue() = default;
DataField::~DataField() = default;
ScriptMethod::~ScriptMethod() = default;
ScriptProperty::~ScriptProperty() = default;

} // namespace meta
