/*
 * Routes pure virtual calls into the platform's fault raising, as access violations.
 */
#include <zurtl/core/crash/purecall_handler.h>

#include <zurtl/platform/fault_handler.h>

namespace rtl {

void PurecallHandler() { platform::RaiseFault(platform::fault_codes::kAccessViolation); }

} // namespace rtl
