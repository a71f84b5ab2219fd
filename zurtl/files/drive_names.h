#pragma once

#include <zurtl/core/text/zustring.h>

namespace rtl {

/// True when a name begins with a drive ("D:", "D:/a.txt"). Names keep their drives as text, but this system has no
/// drives, so the disk refuses such a name as a bad path rather than take "D:" for a folder.
inline bool HasDrive(const com::zustring& name) { return name.length() >= 2 && name[1] == ':'; }

} // namespace rtl
