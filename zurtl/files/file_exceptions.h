#pragma once

#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

class ZuFileName;

/// The base of every file error. `what()` is the message: each kind of error is a subclass whose message is its own
/// class name, followed by the file's name in single quotes when one is known.
///
///     try { file = manager->FileOpen("a.txt", 0, nullptr); }
///     catch (const fileNotFound& error) { puts(error.what()); }   // fileNotFound 'a.txt'
///
/// Copies share the message. Safe to throw and catch on any thread.
class ZURTL_API ZuFileException : public ZuException {
public:
    explicit ZuFileException(const com::zustring& message);
    /// The message becomes message + " '" + fileName + "'".
    ZuFileException(const com::zustring& message, const com::zustring& fileName);
    ZuFileException(const ZuFileException&) = default;
    ZuFileException& operator=(const ZuFileException&) = default;
    ~ZuFileException() override;

    const char* what() const noexcept override;
    /// Puts `to` in place of every `from` in the message, keeping the kind of error: for a file that was written under
    /// a passing name.
    void RenameInMessage(const com::zustring& from, const com::zustring& to);

private:
    com::zustring m_message;
};

/// Declares one kind of file error: without a name, with a name as text, or with a `ZuFileName` (quoted whole).
/// The argument is a class name, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ZURTL_DECLARE_FILE_EXCEPTION(Kind)                                                                             \
    class ZURTL_API Kind : public ZuFileException {                                                                    \
    public:                                                                                                            \
        Kind();                                                                                                        \
        explicit Kind(const com::zustring& fileName);                                                                  \
        explicit Kind(const char* fileName);                                                                           \
        explicit Kind(const ZuFileName& fileName);                                                                     \
        Kind(const Kind&) = default;                                                                                   \
        Kind& operator=(const Kind&) = default;                                                                        \
        ~Kind() override;                                                                                              \
    };
// NOLINTEND(bugprone-macro-parentheses)

ZURTL_DECLARE_FILE_EXCEPTION(generic)
ZURTL_DECLARE_FILE_EXCEPTION(fileNotFound)
ZURTL_DECLARE_FILE_EXCEPTION(badPath)
ZURTL_DECLARE_FILE_EXCEPTION(tooManyOpenFiles)
ZURTL_DECLARE_FILE_EXCEPTION(accessDenied)
ZURTL_DECLARE_FILE_EXCEPTION(invalidFile)
ZURTL_DECLARE_FILE_EXCEPTION(removeCurrentDir)
ZURTL_DECLARE_FILE_EXCEPTION(badSeek)
ZURTL_DECLARE_FILE_EXCEPTION(sharingViolation)
ZURTL_DECLARE_FILE_EXCEPTION(lockViolation)
ZURTL_DECLARE_FILE_EXCEPTION(diskFull)
ZURTL_DECLARE_FILE_EXCEPTION(endOfFile)
ZURTL_DECLARE_FILE_EXCEPTION(fileCloseError)
ZURTL_DECLARE_FILE_EXCEPTION(badFileName)
ZURTL_DECLARE_FILE_EXCEPTION(badFileHandle)
ZURTL_DECLARE_FILE_EXCEPTION(writeProtectError)
ZURTL_DECLARE_FILE_EXCEPTION(wrongAccessType)
ZURTL_DECLARE_FILE_EXCEPTION(fileAlreadyExist)
ZURTL_DECLARE_FILE_EXCEPTION(notEnoughMemoryError)
ZURTL_DECLARE_FILE_EXCEPTION(deviceNotReady)
ZURTL_DECLARE_FILE_EXCEPTION(wrongDrive)
ZURTL_DECLARE_FILE_EXCEPTION(wrongDisk)
ZURTL_DECLARE_FILE_EXCEPTION(lockedDrive)
ZURTL_DECLARE_FILE_EXCEPTION(readError)
ZURTL_DECLARE_FILE_EXCEPTION(writeError)
ZURTL_DECLARE_FILE_EXCEPTION(fileOpenError)

#undef ZURTL_DECLARE_FILE_EXCEPTION

/// Raises the file error that the C library's `errno` stands for, naming `fileName` (a bad handle is raised without
/// the name). Returns only when `errno` is 0.
ZURTL_API void ThrowErrnoFileException(const com::zustring& fileName);

/// Raises the file error for the system's last error code, as the calls that create and open files report it: a
/// finer map of the same code than `ThrowErrnoFileException` (a missing folder is `badPath`, a read-only medium
/// `writeProtectError`, a busy file `sharingViolation`, ...). Returns only when the code is 0.
ZURTL_API void ThrowWin32FileException(const com::zustring& fileName);
