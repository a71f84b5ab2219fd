#include <zurtl/script/packs/internal/pack_variables.h>

#include <zurtl/console/variables/bb_var.h>

namespace pk::internal {

rtl::ZuBBVar& BuildStatsVariable() {
    static rtl::ZuBBVar variable("pack_enableBuildStats", "1", "A", "Print statistics when building packs", true);
    return variable;
}

rtl::ZuBBVar& EnableVariable() {
    static rtl::ZuBBVar variable("pack_enable", "1", "A", "", true);
    return variable;
}

// Not read by the library: hosts read it to take their resources from packs only.
rtl::ZuBBVar& PureModeVariable() {
    static rtl::ZuBBVar variable("pack_pureMode", "0", "A", "Get resources from packs only", true);
    return variable;
}

namespace {

[[maybe_unused]] const bool g_declared = (BuildStatsVariable(), EnableVariable(), PureModeVariable(), true);

} // namespace

} // namespace pk::internal
