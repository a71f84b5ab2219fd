#include <zurtl/core/resource.h>

Resource::~Resource() = default;

fictive_null::~fictive_null() = default;

namespace {

// Constant-initialised and never destroyed, so that load-time objects of any unit may hold empty pointers, also
// while the process unloads.
union NilStorage {
    constexpr NilStorage() : object() {}
    ~NilStorage() {}
    fictive_null object;
};

constinit NilStorage g_nil;

} // namespace

fictive_null& nil = g_nil.object;
