/*
 * Checks ZuFileParser, which reads a file through a file manager and splits its text by the
 * ZuParser modes. A file that gives no text is reported by HasText and by an immediate end, not by
 * an exception.
 */
#include <zurtl/data/parsers/file_parser.h>
#include <zurtl/files/plane_file_manager.h>

#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Without hash comments "#" is an ordinary token, while "//" still starts a comment.
constexpr unsigned kMode = ZuParser::kSkipDelimiters | ZuParser::kNoHashComments;

std::vector<std::string> Tokens(ZuFileParser& parser) {
    std::vector<std::string> tokens;
    // The end is tested after each read, because an empty token text alone could also be an empty
    // quoted string.
    for (const char* token = parser.GetToken(); !parser.IsEnd(); token = parser.GetToken()) tokens.emplace_back(token);
    return tokens;
}

TEST(FileParser, ReadsTheWholeFileUpToAnyZeroByte) {
    const zurtl_test::TempUserFolder folder;
    const std::string path = (folder.path() / "tokens.txt").string();
    {
        // Binary mode keeps the line feeds as written on every platform; the enclosing block
        // closes the file before the parser opens it.
        std::ofstream file(path, std::ios::binary);
        file << "var \"a b\" # c\n// note\nend";
        file.put('\0');
        file << " hidden";
    }
    ZuPlaneFileManager disk;
    ZuFileParser parser(path.c_str(), &disk, kMode, nullptr);
    EXPECT_TRUE(parser.HasText());
    EXPECT_EQ(parser.GetFileName(), path.c_str());
    EXPECT_EQ(Tokens(parser), (std::vector<std::string>{"var", "a b", "#", "c", "end"}));
}

TEST(FileParser, AFileThatCannotBeReadGivesNoTokens) {
    const zurtl_test::TempUserFolder folder;
    const std::string empty = (folder.path() / "empty.txt").string();
    std::ofstream(empty).close();
    const std::string missing = (folder.path() / "missing.txt").string();
    ZuPlaneFileManager disk;
    for (const std::string& path : {missing, empty}) {
        SCOPED_TRACE(path);
        ZuFileParser parser(path.c_str(), &disk, kMode, nullptr);
        EXPECT_FALSE(parser.HasText());
        EXPECT_STREQ(parser.GetToken(), "");
        EXPECT_TRUE(parser.IsEnd());
    }
    ZuFileParser withoutManager(empty.c_str(), nullptr, kMode, nullptr);
    EXPECT_STREQ(withoutManager.GetToken(), "");
    EXPECT_TRUE(withoutManager.IsEnd());
}

} // namespace
