#pragma once

#include <zurtl/core/export.h>
#include <zurtl/data/containers/data_file.h>

class ZuFile;

namespace rtl {

/// A data file held whole in memory and saved or loaded in one piece, as a file or as a block ("zudata" images;
/// docs/file-formats.md describes them).
///
///     rtl::ZuMemDataFile file;
///     file.GetRoot()->Add("mesh")->Add("points", points, count);
///     file.SaveToBinary(out);
///
///     rtl::ZuMemDataFile copy;
///     if (!copy.LoadFromBinary(in)) ...   // not a data file, or damaged: the tree stays as it was
///
/// A loaded tree is the file's as it stands, names repeated or not. Items read from a file take only the memory
/// their elements need. Word items keep their elements in memory only: the format stores their count alone, so
/// saving warns about them, and after loading they hold a count without elements. Errors of the file itself
/// (a full disk, a read error) are raised as the file raises them. One thread at a time.
class ZURTL_API ZuMemDataFile : public ZuDataFileAbstract {
public:
    ZuMemDataFile() = default;
    ~ZuMemDataFile() override;

    /// Writes the image at the file's position in one write; false without a root or when the file takes less.
    bool SaveToBinary(ZuFile* file);
    /// Loads the image that fills the file from its position on; false, keeping the tree, when it is no data file
    /// or is damaged.
    bool LoadFromBinary(ZuFile* file);
    /// Builds the image in a new block, allocated with new[], that goes to the caller (delete[] static_cast<char*>
    /// of it); `size` may be null. False without a root, or for an image of more than 2 GB.
    bool GetBuffer(void** data, int* size);
    /// Loads an image from the caller's block, which stays the caller's; false, keeping the tree, for a block that
    /// is no data file (a null one included) or is damaged: a count, name or text beyond its end, an unknown node
    /// marker, nesting deeper than `kMaxDepth`.
    bool SetBuffer(const void* data, int size);
    /// The format has no text form: both do nothing and return false.
    bool SaveToText(ZuFile* file);
    bool LoadFromText(ZuFile* file);
};

} // namespace rtl
