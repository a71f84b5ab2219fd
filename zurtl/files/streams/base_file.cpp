#include <zurtl/files/streams/base_file.h>

namespace io {

BaseFile::~BaseFile() = default;

} // namespace io
