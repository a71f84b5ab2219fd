#pragma once

#include <zurtl/core/text/zustring.h>

#include <cstdint>

class ZuFileManager;

namespace io {

/// The bits of the mode of a stream or archive request; `io::Stream::OpenMode_t` is this type.
struct StreamModes {
    using OpenMode_t = std::uint32_t;
    static constexpr OpenMode_t kRead = 0x1;
    static constexpr OpenMode_t kWrite = 0x2;
    static constexpr OpenMode_t kAppend = 0x4; ///< streams start at the end of the file
    static constexpr OpenMode_t kAtEnd = 0x8;  ///< the same
    static constexpr OpenMode_t kTruncate = 0x10;
};

/// What opening does with a file that exists or does not.
using FileCreationDisp_t = std::uint32_t;
inline constexpr FileCreationDisp_t kDispositionFromMode = 0; ///< open existing; always when writing; truncate too
inline constexpr FileCreationDisp_t kCreateNew = 1;
inline constexpr FileCreationDisp_t kCreateAlways = 2;
inline constexpr FileCreationDisp_t kOpenExisting = 3;
inline constexpr FileCreationDisp_t kOpenAlways = 4;
inline constexpr FileCreationDisp_t kTruncateExisting = 5;

/// Request bits beyond the mode: sharing, attributes and caching hints. Disk files accept them all; none changes
/// what happens here.
inline constexpr unsigned kShareRead = 0x100;
inline constexpr unsigned kShareWrite = 0x200;

/// A request to open an `io::BaseFile` through `manager`'s `CreateBaseFile`. Streams and archives keep it and use
/// its name in their error texts.
struct FileOpenStruct {
    ZuFileManager* manager = nullptr;
    com::zustring name;
    StreamModes::OpenMode_t mode = 0;
    unsigned flags = 0;
    FileCreationDisp_t disposition = kDispositionFromMode;
};

} // namespace io
