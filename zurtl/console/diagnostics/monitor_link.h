#pragma once

#include <zurtl/console/diagnostics/monitor_interfaces.h>
#include <zurtl/core/export.h>

/// The link to a monitoring module, which shows chosen values live while the application runs. It is off by
/// default; the archived console variable `rtl_monitor` switches it: non-zero loads "ZuMonitord.dll" (by the
/// dynamic loader's search for libZuMonitord.so) and makes its monitor, 0 releases both. `rtl_monitor_test`
/// non-zero loads it too and registers eight sample values in the group "Test". A module that is missing, or that
/// lacks "CreateZuMonitor", is reported on the error output, and a later change tries again. `rtl::Release`
/// releases the monitor. The host's thread only.
namespace rtl {

/// The monitor, or null while the link is off.
ZURTL_API ZuMonitor::IMonitor* GetDataMonitor();

/// Releases the monitor and frees its module; nothing while the link is off.
ZURTL_API void ReleaseDataMonitor();

} // namespace rtl
