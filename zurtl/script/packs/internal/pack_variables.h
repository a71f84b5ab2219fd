#pragma once

namespace rtl {
class ZuBBVar;
} // namespace rtl

// The console variables of the pack system, declared while the library loads.
namespace pk::internal {

rtl::ZuBBVar& BuildStatsVariable();
rtl::ZuBBVar& EnableVariable();
rtl::ZuBBVar& PureModeVariable();

} // namespace pk::internal
