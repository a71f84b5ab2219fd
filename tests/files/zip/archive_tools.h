#pragma once

#include <tests/support/sample_text.h>

#include <filesystem>
#include <string>

namespace zurtl_test {

/// Makes the archive `archive` with Python's zipfile: `body` runs with `z` open for writing on it (`zipfile` is
/// imported). False when the tool failed.
///
///     MakeArchiveWithPython("a.zip", "z.writestr('a.txt', b'abc', zipfile.ZIP_DEFLATED)");
bool MakeArchiveWithPython(const std::filesystem::path& archive, const std::string& body);

/// Runs Info-ZIP's zip in `folder` with `arguments` (options, the archive, the files) as a shell would.
bool RunZip(const std::filesystem::path& folder, const std::string& arguments);

} // namespace zurtl_test
