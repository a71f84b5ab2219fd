/*
 * Checks the texts of the file exceptions and how two throwing functions turn errno into them.
 * Every text begins with the name of its class, so comparing texts also tells which class was
 * thrown.
 */
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_name.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// The text of whatever file error `raise` throws.
template <typename Raise>
std::string RaisedText(Raise raise) {
    // Only file exceptions are caught; one of another type would escape and fail the test.
    try {
        raise();
    } catch (const ZuFileException& error) { return error.what(); }
    return "nothing raised";
}

} // namespace

TEST(FileExceptions, NameTheClassAndQuoteTheFile) {
    EXPECT_STREQ(fileNotFound("a.txt").what(), "fileNotFound 'a.txt'");
    EXPECT_STREQ(fileNotFound(com::zustring("b.txt")).what(), "fileNotFound 'b.txt'");
    EXPECT_STREQ(wrongAccessType(ZuFileName("data\\a.txt")).what(), "wrongAccessType 'data/a.txt'");
    EXPECT_STREQ(endOfFile().what(), "endOfFile");
    EXPECT_STREQ(ZuFileException("").what(), "");

    const accessDenied original("x");
    const accessDenied copy = original; // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_STREQ(copy.what(), original.what());
    // Read through the base class, the text must still be that of the derived exception.
    const ZuException& base = copy;
    EXPECT_STREQ(base.what(), "accessDenied 'x'");
}

TEST(FileExceptions, SystemCodesMapOntoTheFileErrors) {
    // The errno map of the C library's calls, and the finer map of the calls that create and open files.
    const struct {
        int code;
        const char *errnoText, *finerText;
    } cases[] = {
        {ENOENT, "fileNotFound 'f'", "fileNotFound 'f'"},
        {ENOTDIR, "generic 'f'", "badPath 'f'"},
        {EMFILE, "tooManyOpenFiles 'f'", "tooManyOpenFiles 'f'"},
        {EACCES, "accessDenied 'f'", "accessDenied 'f'"},
        {EINVAL, "badSeek 'f'", "generic 'f'"},
        {ENOSPC, "diskFull 'f'", "diskFull 'f'"},
        {EEXIST, "fileAlreadyExist 'f'", "fileAlreadyExist 'f'"},
        {ENOMEM, "notEnoughMemoryError 'f'", "notEnoughMemoryError 'f'"},
        {EBADF, "badFileHandle", "badFileHandle 'f'"},
        {EROFS, "generic 'f'", "writeProtectError 'f'"},
        {EBUSY, "generic 'f'", "sharingViolation 'f'"},
        {EWOULDBLOCK, "generic 'f'", "lockViolation 'f'"},
        {EIO, "generic 'f'", "generic 'f'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // errno is set inside the lambda, right before the call, because any library call in
        // between could change it.
        EXPECT_EQ(RaisedText([&] {
                      errno = c.code;
                      ThrowErrnoFileException("f");
                  }),
                  c.errnoText);
        EXPECT_EQ(RaisedText([&] {
                      errno = c.code;
                      ThrowWin32FileException("f");
                  }),
                  c.finerText);
    }
    // With no error pending both functions simply return.
    errno = 0;
    EXPECT_NO_THROW(ThrowErrnoFileException("f"));
    EXPECT_NO_THROW(ThrowWin32FileException("f"));
}
