#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>

/// Why a pack did not load; `what()` names the class ("pk::WrongSignature"). A damaged file raises the raw
/// archive's errors instead.
namespace pk {

class ZURTL_API Exception : public ZuException {
public:
    Exception() = default;
    Exception(const Exception&) = default;
    ~Exception() override;
};

/// The file's signature differs from the one the loader expects.
class ZURTL_API WrongSignature : public Exception {
public:
    WrongSignature() = default;
    WrongSignature(const WrongSignature&) = default;
    ~WrongSignature() override;
};

/// A class the file names is not registered.
class ZURTL_API ClassNotFound : public Exception {
public:
    ClassNotFound() = default;
    ClassNotFound(const ClassNotFound&) = default;
    ~ClassNotFound() override;
};

/// The classes of the running program are laid out otherwise than those the pack was built from (another member,
/// a new subclass, another pointer width).
class ZURTL_API ClassMetadataChanged : public Exception {
public:
    ClassMetadataChanged() = default;
    ClassMetadataChanged(const ClassMetadataChanged&) = default;
    ~ClassMetadataChanged() override;
};

} // namespace pk
