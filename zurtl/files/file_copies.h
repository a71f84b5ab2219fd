#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/files/file_name.h>

class ZuFileManager;

namespace rtl {

/// Copies a whole file from one manager to another: `from` is read through `fromManager`, `to` created or emptied
/// and written through `toManager` (a pack of resources to the disk, say). The same results as
/// `ZuFileManager::Copy`.
ZURTL_API Status Copy(const ZuFileName& from, ZuFileManager* fromManager, const ZuFileName& to,
                      ZuFileManager* toManager);

} // namespace rtl
