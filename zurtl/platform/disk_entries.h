#pragma once

#include <zurtl/platform/folder_listing.h>

#include <string_view>

namespace platform {

/// Operations on the files and folders of the disk. Every name is looked up as `ResolvePath` does. Each returns
/// false with `errno` set when it fails. Safe from any thread.

/// Fills `info` for a file or folder.
bool GetFileInfo(std::string_view path, FileInfo& info);

/// True when both names lead to one and the same existing file, whatever their spelling or links.
bool IsSameFile(std::string_view first, std::string_view second);

/// Read-only is the absence of every write bit: setting it clears them, clearing it gives back the write bits that
/// the umask allows.
bool SetReadOnly(std::string_view path, bool readOnly);

/// Makes every missing folder of `folder` (a folder path, not a file name), from the root when it begins with '/',
/// else from the current folder. An existing folder of another spelling is used, not doubled.
bool MakeFolders(std::string_view folder);

/// Removes a file; a read-only one is refused (EACCES).
bool RemoveFile(std::string_view path);

/// Removes an empty folder.
bool RemoveFolder(std::string_view path);

/// Renames a file or folder; an existing target is never replaced (EEXIST), whatever the case of its name. Changing
/// only the case of a name is allowed.
bool RenameFile(std::string_view from, std::string_view to);

/// Puts the completed file `from` in the place of `to` in one step: `from` is first written through to the disk, so
/// that an interruption leaves either the old file or the new one. The new file keeps the old one's permission bits
/// (and, where the process may give them, its owner and group); where `to` is a symbolic link, the file it leads to
/// is replaced and the link stays. A read-only target is refused (EACCES). A target that already holds the very
/// bytes of `from` stays where it is, with the time of now and written through, and `from` is removed.
bool ReplaceFile(std::string_view from, std::string_view to);

/// False for an existing entry that is not a plain file (a folder, a device, a pipe, a loop of links), which a new
/// file must never take the place of.
bool IsReplaceable(std::string_view path);

/// Creates the empty file `path` with the permission bits (and, where the process may give them, the owner and
/// group) of the existing file `model`, so that what is written into it is never more widely readable than `model`.
/// Fails (EEXIST) when `path` exists.
bool CreateFileLike(std::string_view path, std::string_view model);

/// The file that `path` leads to: `path` itself, resolved, or the end of the chain of symbolic links it starts, which
/// need not exist. A chain that loops gives `path`.
std::string LinkedFile(std::string_view path);

} // namespace platform
