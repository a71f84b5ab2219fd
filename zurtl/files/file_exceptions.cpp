/*
 * Gives each file error class its message and turns the current errno into one of those classes.
 * The classes differ only in type and text; the message itself is stored and edited in the base.
 * Both throwing functions read the same errno but sort it differently: ENOTDIR, for instance, is
 * generic in the first and badPath in the second. Since both return when it is 0, code after a
 * call to them can still run.
 */
#include <zurtl/files/file_exceptions.h>

#include <zurtl/files/file_name.h>

#include <cerrno>

ZuFileException::ZuFileException(const com::zustring& message) : m_message(message) {}

ZuFileException::ZuFileException(const com::zustring& message, const com::zustring& fileName)
    : m_message(message + " '" + fileName + "'") {}

ZuFileException::~ZuFileException() = default;

const char* ZuFileException::what() const noexcept { return m_message.c_str(); }

// Searches the old message while building the new one, so a "to" that contains "from" is not
// replaced again. The message diskFull 'a.tmp' with a.tmp and a.txt becomes diskFull 'a.txt'.
void ZuFileException::RenameInMessage(const com::zustring& from, const com::zustring& to) {
    // An empty text would be found at once without moving "done" on, and the loop would never end.
    if (from.empty()) return;
    com::zustring renamed;
    std::size_t done = 0;
    for (std::size_t at = m_message.find(from); at != com::zustring::npos; at = m_message.find(from, done)) {
        renamed += m_message.substr(done, at - done) + to;
        done = at + from.length();
    }
    m_message = renamed + m_message.substr(done);
}

// #Kind makes the class name the message, so renaming a class changes what its callers see in
// what(). A null character pointer counts as an empty name, which still gets its quotes:
// fileNotFound ''.
#define ZURTL_DEFINE_FILE_EXCEPTION(Kind)                                                                              \
    Kind::Kind() : ZuFileException(#Kind) {}                                                                           \
    Kind::Kind(const com::zustring& fileName) : ZuFileException(#Kind, fileName) {}                                    \
    Kind::Kind(const char* fileName) : ZuFileException(#Kind, com::zustring(fileName ? fileName : "")) {}              \
    Kind::Kind(const ZuFileName& fileName) : ZuFileException(#Kind, fileName.GetFullName()) {}                         \
    Kind::~Kind() = default;

// The header only declares the constructors and destructor of these classes, so a kind added there
// needs its line here too, or code that throws it will not link.
ZURTL_DEFINE_FILE_EXCEPTION(generic)
ZURTL_DEFINE_FILE_EXCEPTION(fileNotFound)
ZURTL_DEFINE_FILE_EXCEPTION(badPath)
ZURTL_DEFINE_FILE_EXCEPTION(tooManyOpenFiles)
ZURTL_DEFINE_FILE_EXCEPTION(accessDenied)
ZURTL_DEFINE_FILE_EXCEPTION(invalidFile)
ZURTL_DEFINE_FILE_EXCEPTION(removeCurrentDir)
ZURTL_DEFINE_FILE_EXCEPTION(badSeek)
ZURTL_DEFINE_FILE_EXCEPTION(sharingViolation)
ZURTL_DEFINE_FILE_EXCEPTION(lockViolation)
ZURTL_DEFINE_FILE_EXCEPTION(diskFull)
ZURTL_DEFINE_FILE_EXCEPTION(endOfFile)
ZURTL_DEFINE_FILE_EXCEPTION(fileCloseError)
ZURTL_DEFINE_FILE_EXCEPTION(badFileName)
ZURTL_DEFINE_FILE_EXCEPTION(badFileHandle)
ZURTL_DEFINE_FILE_EXCEPTION(writeProtectError)
ZURTL_DEFINE_FILE_EXCEPTION(wrongAccessType)
ZURTL_DEFINE_FILE_EXCEPTION(fileAlreadyExist)
ZURTL_DEFINE_FILE_EXCEPTION(notEnoughMemoryError)
ZURTL_DEFINE_FILE_EXCEPTION(deviceNotReady)
ZURTL_DEFINE_FILE_EXCEPTION(wrongDrive)
ZURTL_DEFINE_FILE_EXCEPTION(wrongDisk)
ZURTL_DEFINE_FILE_EXCEPTION(lockedDrive)
ZURTL_DEFINE_FILE_EXCEPTION(readError)
ZURTL_DEFINE_FILE_EXCEPTION(writeError)
ZURTL_DEFINE_FILE_EXCEPTION(fileOpenError)

#undef ZURTL_DEFINE_FILE_EXCEPTION

void ThrowErrnoFileException(const com::zustring& fileName) {
    switch (errno) {
        case 0:
            return;
        case ENOENT:
            throw fileNotFound(fileName);
        case EMFILE:
            throw tooManyOpenFiles(fileName);
        case EACCES:
            throw accessDenied(fileName);
        // A seek to a position before the start of a file sets EINVAL, but an EINVAL from any
        // other call becomes badSeek here as well.
        case EINVAL:
            throw badSeek(fileName);
        case ENOSPC:
            throw diskFull(fileName);
        case EEXIST:
            throw fileAlreadyExist(fileName);
        case ENOMEM:
            throw notEnoughMemoryError(fileName);
        case EBADF:
            throw badFileHandle();
        default:
            throw generic(fileName);
    }
}

void ThrowWin32FileException(const com::zustring& fileName) {
    switch (errno) {
        case 0:
            return;
        case ENOENT:
            throw fileNotFound(fileName);
        case ENOTDIR:
        case ENAMETOOLONG:
            throw badPath(fileName);
        case EMFILE:
        case ENFILE:
            throw tooManyOpenFiles(fileName);
        case EACCES:
        case EPERM:
            throw accessDenied(fileName);
        case EBADF:
            throw badFileHandle(fileName);
        case ENOMEM:
            throw notEnoughMemoryError(fileName);
        case EROFS:
            throw writeProtectError(fileName);
        case EBUSY:
        case ETXTBSY:
            throw sharingViolation(fileName);
        // A lock request that may not wait reports this code when the lock is held elsewhere.
        case EWOULDBLOCK:
            throw lockViolation(fileName);
        case ESPIPE:
            throw badSeek(fileName);
        case ENOSPC:
        // A used-up quota counts as a full disk, even if the disk itself has room.
        case EDQUOT:
            throw diskFull(fileName);
        case EEXIST:
            throw fileAlreadyExist(fileName);
        case EILSEQ:
            throw badFileName(fileName);
        case ENXIO:
        case ENODEV:
            throw deviceNotReady(fileName);
        default:
            throw generic(fileName);
    }
}
