#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/spatial/ambient/zone_base.h>

#include <vector>

class ZuFileManager;

/// The zone files of a level, and the tools that make and inspect them. Three kinds exist, told apart by their
/// first bytes whatever their names: sample text (compiled into grid zones when loaded), the binary grid file and
/// the text tree file.
///
///     ambient::ConvertAS2AMB(manager, "levels/town.as", "levels/town.amb");   // writes levels/town.avm
///     std::vector<ambient::ZoneBase*> zones;
///     if (!ambient::LoadZones(manager, "levels/town.avm", zones)) ...;
///
/// Every file is reached through the given manager, whose file errors reach the caller; every message goes to the
/// log output. Zones appended to a caller's vector are the caller's, also when loading fails after them. One thread
/// at a time per manager.
namespace ambient {

/// Compiles the zones of a sample file into grid zones and writes them as a binary grid file, named `output` with
/// the extension "avm". False when the input cannot be read, holds no zone, or the output did not take every byte;
/// a zone body that does not parse throws `FailedToCreateZone`, and nothing is written then.
ZURTL_API bool ConvertAS2AMB(ZuFileManager* fileManager, const com::zustring& input, const com::zustring& output);

/// The same into tree zones, written as tree text.
ZURTL_API bool ConvertAS2AVM(ZuFileManager* fileManager, const com::zustring& input, const com::zustring& output);

/// Appends the zones of any zone file to `zones`; false for a file of no kind (silently), a file that cannot be
/// read, one with a broken zone, or when memory runs short while a zone is built: no allocation failure escapes.
/// A zone compiled from samples is broken when its lattice exceeds `kMostCompiledLatticePoints` or is out of
/// proportion to its samples (zone_base.h).
ZURTL_API bool LoadZones(ZuFileManager* fileManager, const com::zustring& name, std::vector<ZoneBase*>& zones);

/// Writes one binary PPM picture per lattice slice of zone `zone` (0-based) of the file, along x, y and z, showing
/// direction `direction` (0 to 5); each is named `name` followed by "-x-", "-y-" or "-z-", the slice and ".ppm".
/// A point where the zone has no light is black; pictures without pixels are not written. False for a file without
/// zones, a zone or direction out of range, or a picture that could not be written whole.
ZURTL_API bool MakeDebugPictures(ZuFileManager* fileManager, const com::zustring& name, int zone, int direction);

} // namespace ambient
