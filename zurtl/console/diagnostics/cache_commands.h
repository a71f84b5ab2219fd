#pragma once

/// The console's view of, and lever on, what modules keep in memory. The first `rtl::GetProcessor()` registers them:
///
/// | command | effect |
/// |---|---|
/// | `rtl_flushcaches` | sends `APP_EVT_FLUSH_CACHES` to every cache that listens; prints nothing |
/// | `rtl_listNamedResources [class]` | lists the names of every `NamedResource`, grouped by class in name order, or
/// only those of the class given (letter case counts) |
///
/// The host's thread only.
namespace rtl {

void ProcessorCmd_rtl_flushcaches(void* userData, const char* line);
void ProcessorCmd_rtl_listNamedResources(void* userData, const char* line);

} // namespace rtl
