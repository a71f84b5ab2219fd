#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/file_name.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// The text of whatever file error `raise` throws.
template <typename Raise>
std::string RaisedText(Raise raise) {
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
    const ZuException& base = copy;
    EXPECT_STREQ(base.what(), "accessDenied 'x'");
}

TEST(FileExceptions, ErrnoMapsOntoTheFileErrors) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {ENOENT, "fileNotFound 'f'"},
        {EMFILE, "tooManyOpenFiles 'f'"},
        {EACCES, "accessDenied 'f'"},
        {EINVAL, "badSeek 'f'"},
        {ENOSPC, "diskFull 'f'"},
        {EEXIST, "fileAlreadyExist 'f'"},
        {ENOMEM, "notEnoughMemoryError 'f'"},
        {EBADF, "badFileHandle"},
        {EIO, "generic 'f'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RaisedText([&] {
                      errno = c.code;
                      ThrowErrnoFileException("f");
                  }),
                  c.text);
    }
    errno = 0;
    EXPECT_NO_THROW(ThrowErrnoFileException("f"));
}

TEST(FileExceptions, TheFinerMapTellsPathsMediaAndLocksApart) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {ENOENT, "fileNotFound 'f'"},       {ENOTDIR, "badPath 'f'"},
        {EROFS, "writeProtectError 'f'"},   {EBUSY, "sharingViolation 'f'"},
        {EWOULDBLOCK, "lockViolation 'f'"}, {ENOSPC, "diskFull 'f'"},
        {EBADF, "badFileHandle 'f'"},       {EIO, "generic 'f'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RaisedText([&] {
                      errno = c.code;
                      ThrowWin32FileException("f");
                  }),
                  c.text);
    }
    errno = 0;
    EXPECT_NO_THROW(ThrowWin32FileException("f"));
}
