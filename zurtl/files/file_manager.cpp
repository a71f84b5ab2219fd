/*
 * Holds the destructors of the manager and finder classes, and starts a finder's search by
 * SetPattern followed by Next.
 */
#include <zurtl/files/file_manager.h>

namespace io {

BaseFileManager::~BaseFileManager() = default;

} // namespace io

ZuFileManager::~ZuFileManager() = default;

ZuFileFinder::~ZuFileFinder() = default;

void ZuFileFinder::Release() { delete this; }

bool ZuFileFinder::FindFirst(const char* pattern) {
    SetPattern(pattern);
    return Next();
}

bool ZuFileFinder::FindNext() { return Next(); }
