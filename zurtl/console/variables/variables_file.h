#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>

class ZuFileManager;

/// The variables file keeps the archived console variables (flag A) between runs. It lies in the application's user
/// folder, under the archive name ("/variables.cfg" unless changed), and holds a comment line and then one line per
/// archived variable: var name "value", with '"' and '\' escaped by a backslash. The library saves it after each
/// change made by a console line and loads it only when the host asks. Used by the host's thread only.
///
///     rtl::Init(rtl::ZuMemManagerType::kDefault, "MyGame", rtl::kInterfaceVersion);
///     rtl::LoadBBArchive(&diskManager);   // values for variables not declared yet wait for their declaration
namespace rtl {

/// The archive name from now on; the file is the user folder followed directly by it.
ZURTL_API void SetBBArchiveName(const com::zustring& name);
[[nodiscard]] ZURTL_API com::zustring GetBBArchiveName();

/// Writes the file of that name through the manager; the old file stays whole until the new one is complete. 0, or
/// kFail with an error line on the error output when it cannot be written.
ZURTL_API Status SaveBBArchive(const com::zustring& name, ZuFileManager* manager);
/// The same with the archive name, on disk.
ZURTL_API Status SaveBBArchive();

/// Applies the file's values: declared variables take them, others keep them for their declaration. 0; kFail when
/// the file is missing or empty, or at its first bad line (with a warning; the lines before stay applied).
ZURTL_API Status LoadBBArchive(const com::zustring& name, ZuFileManager* manager);
/// The same with the archive name.
ZURTL_API Status LoadBBArchive(ZuFileManager* manager);

} // namespace rtl
