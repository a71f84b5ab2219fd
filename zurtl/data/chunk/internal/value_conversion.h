#pragma once

#include <zurtl/core/text/zustring.h>
#include <zurtl/core/variant/zu_variant.h>

#include <cstdint>

namespace rtl::chunk_detail {

/// A chunk value read as another type: integers keep their low bits, reals are truncated toward zero (NaN and
/// values beyond the range are defined), text is read as atoi and strtod read it, and numbers become "%d",
/// "%lld" and "%g".
unsigned char ToByte(const ZuVariant& value);
std::int32_t ToInt32(const ZuVariant& value);
std::int64_t ToInt64(const ZuVariant& value);
float ToFloat(const ZuVariant& value);
com::zustring ToText(const ZuVariant& value);

/// A double as the nearest float, infinite beyond the float's range.
float NarrowToFloat(double value);

} // namespace rtl::chunk_detail
