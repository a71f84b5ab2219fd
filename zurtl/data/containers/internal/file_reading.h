#pragma once

// Reading and seeking in a `ZuFile` as the container readers need it: texts up to a zero byte within a limit, and
// seeks of any length within a 32-bit file.

#include <zurtl/core/text/zustring.h>

#include <cstdint>

class ZuFile;

namespace rtl::internal {

/// The bytes from the file's position to its end.
std::uint64_t RemainingBytes(const ZuFile& file);

/// Reads up to a zero byte, which is consumed, into `text` (or passes it with a null `text`), looking at no more
/// than `limit` bytes. False when no zero byte lies within them; the position is then unspecified.
bool ReadTerminated(ZuFile& file, std::uint64_t limit, com::zustring* text);

/// Moves the position `bytes` further on.
void SeekForward(ZuFile& file, std::uint64_t bytes);
/// Moves the position to `offset` from the start.
void SeekTo(ZuFile& file, std::uint64_t offset);

} // namespace rtl::internal
