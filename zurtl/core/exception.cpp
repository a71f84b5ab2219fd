/*
 * Turns class names into exception messages: ZuException reports the runtime type of the thrown
 * object, while xti::exception returns its stored text.
 */
#include <zurtl/core/exception.h>

#include <zurtl/platform/type_names.h>

#include <cstring>

namespace com {

const char* TypeName(const std::type_info& type, bool keepNamespaces) {
    const char* name = platform::DemangledTypeName(type);
    if (keepNamespaces) return name;
    // Stopping at the first '<' keeps colons inside template arguments out of the search:
    // a::B<c::D> gives B<c::D>.
    const char* end = std::strchr(name, '<');
    if (!end) end = name + std::strlen(name);
    const char* start = name;
    for (const char* c = name; c != end; ++c)
        if (*c == ':') start = c + 1;
    return start;
}

} // namespace com

ZuException::~ZuException() = default;

const char* ZuException::what() const noexcept { return com::TypeName(typeid(*this), true); }

ZuMemoryException::~ZuMemoryException() = default;

namespace xti {

// A null text is stored as empty, since std::string cannot be built from null.
exception::exception(const char* text) : text_(text ? text : "") {}

exception::~exception() = default;

const char* exception::what() const noexcept { return text_.c_str(); }

} // namespace xti
