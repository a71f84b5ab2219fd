#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// The math failures. `what()` of `ZuMathException` and `noInverseMatrix` is the class name; `mt::no_math_impl`
/// carries a message.
class ZURTL_API ZuMathException : public ZuException {
public:
    ZuMathException() = default;
    ZuMathException(const ZuMathException&) = default;
    ZuMathException& operator=(const ZuMathException&) = default;
    ~ZuMathException() override;
};

/// Raised by the matrix inverses that check for a singular matrix.
class ZURTL_API noInverseMatrix : public ZuMathException {
public:
    noInverseMatrix() = default;
    noInverseMatrix(const noInverseMatrix&) = default;
    noInverseMatrix& operator=(const noInverseMatrix&) = default;
    ~noInverseMatrix() override;
};

namespace mt {

/// Raised when no routine table is registered under a name.
class ZURTL_API no_math_impl : public ZuMathException {
public:
    /// The message is "Implementation for " + name + " does not exists\n".
    explicit no_math_impl(const com::zustring& name);
    no_math_impl(const no_math_impl&) = default;
    no_math_impl& operator=(const no_math_impl&) = default;
    ~no_math_impl() override;

    const char* what() const noexcept override;

private:
    com::zustring m_message;
};

} // namespace mt
