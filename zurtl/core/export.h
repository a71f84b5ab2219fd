#pragma once

/// The library's export macros, `ZURTL_API`, `ZURTL_MODULE_LOCAL` and `ZURTL_PRINTF`, for every layer above the
/// platform. They are defined in the platform layer, which they are needed in first and which depends on nothing
/// else in the library.
#include <zurtl/platform/export.h>
