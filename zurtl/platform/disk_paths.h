#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The path under which `path` lies on disk. Game data names ignore case, so the exact spelling is tried first and
/// then each component is matched without regard to case against its folder's listing (`FindInFolder`). From the
/// first component that matches nothing on, the rest stays as given: a file created under the result keeps the
/// caller's spelling for what is new and never makes a twin of what exists. Both separators are accepted; the result
/// uses '/'. A path that begins with '/' starts at the root, any other at the current folder.
///
///     platform::ResolvePath("DATA\\Maps/level1.CHK");   // "data/maps/Level1.chk" when those exist
std::string ResolvePath(std::string_view path);

/// The same for a path known not to exist as spelt (an open of it just failed), which saves one look at the disk.
std::string ResolveMissingPath(std::string_view path);

/// The folder part of a path ("a/b" for "a/b/c.txt", "/" for "/c.txt", empty for "c.txt").
std::string ParentFolder(std::string_view path);

/// `path` made absolute against the current folder, with "." and ".." taken out; empty when the current folder is
/// unknown.
std::string FullPath(std::string_view path);

} // namespace platform
