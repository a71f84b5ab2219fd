/*
 * Defines the math exceptions' destructors out of line, and the stored message of no_math_impl.
 */
#include <zurtl/math/math_exception.h>

ZuMathException::~ZuMathException() = default;

noInverseMatrix::~noInverseMatrix() = default;

namespace mt {

no_math_impl::no_math_impl(const com::zustring& name)
    : m_message("Implementation for " + name + " does not exists\n") {}

no_math_impl::~no_math_impl() = default;

// The pointer is valid only while this exception lives.
const char* no_math_impl::what() const noexcept { return m_message.c_str(); }

} // namespace mt
