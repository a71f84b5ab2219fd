/*
 * Gives the link entry's virtual destructor its single out-of-line definition.
 */
#include <zurtl/script/reflection/internal_link_entry.h>

namespace pk {

InternalLinkEntry::~InternalLinkEntry() = default;

} // namespace pk
