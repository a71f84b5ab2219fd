/*
 * Instantiates the list base and defines the destructor inside the library.
 */
#include <zurtl/console/diagnostics/named_resource.h>

template class self_linking<NamedResource, a_linking>;

NamedResource::~NamedResource() = default;
