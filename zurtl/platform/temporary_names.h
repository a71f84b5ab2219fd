#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The names of the files that a safe replacement writes beside its target before the new file takes the target's
/// place. Each name carries the writer's process id, so that the files of a writer that was killed can be told from
/// those of one still at work.
///
///     platform::TemporaryNameBeside("cfg/vars.cfg", false);   // "cfg/vars.cfg.~4711-1.tmp"
///     platform::TemporaryNameBeside("cfg/vars.cfg", true);    // "cfg/~2f6a09c1.~4711-2.tmp"

/// A name in the folder of `path` that no other caller of this process is given. The long form is the target's own
/// name and a suffix; the short form replaces the target's name by a hash of it, for a name too long to take the
/// suffix. Both separators are accepted; the result uses '/'.
std::string TemporaryNameBeside(std::string_view path, bool shortForm);

/// The names, in the folder of `path` (a disk path), of temporary files for that target whose writer no longer runs.
/// A folder that cannot be listed gives none.
std::vector<std::string> StaleTemporariesBeside(std::string_view path);

} // namespace platform
