/*
 * Defines the base serialiser's virtual destructor, which derived destructors call.
 */
#include <zurtl/script/reflection/serializator.h>

namespace meta {

Serializator::~Serializator() = default;

} // namespace meta
