#pragma once

#include <zurtl/core/export.h>

#include <exception>
#include <string>
#include <typeinfo>

namespace com {

/// The readable name of a class, namespaces included when `keepNamespaces` is set, else only its last part (a
/// template keeps its whole argument list). The text stays valid for the life of the process.
///
///     com::TypeName(typeid(rtl::ArchiveException), false); // "ArchiveException"
ZURTL_API const char* TypeName(const std::type_info& type, bool keepNamespaces);

} // namespace com

/// The base of the library's exceptions. Thrown by value, caught by reference; `what()` is the name of the thrown
/// class unless a subclass carries a message of its own.
class ZURTL_API ZuException : public std::exception {
public:
    ZuException() = default;
    ZuException(const ZuException&) = default;
    ZuException& operator=(const ZuException&) = default;
    ~ZuException() override;

    const char* what() const noexcept override;
};

/// Raised when memory cannot be had, or a request is too large to be served.
class ZURTL_API ZuMemoryException : public ZuException {
public:
    ZuMemoryException() = default;
    ZuMemoryException(const ZuMemoryException&) = default;
    ~ZuMemoryException() override;
};

namespace xti {

/// The reflection layer's exception: carries its own copy of the text it was made with.
class ZURTL_API exception : public std::exception {
public:
    explicit exception(const char* text);
    exception(const exception&) = default;
    exception& operator=(const exception&) = default;
    ~exception() override;

    const char* what() const noexcept override;

private:
    std::string text_;
};

} // namespace xti
