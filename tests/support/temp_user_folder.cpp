/*
 * Makes a uniquely named folder, points `XDG_DATA_HOME` at it, and deletes it with its contents at
 * the end.
 */
#include <tests/support/temp_user_folder.h>

#include <cstdlib>
#include <string>

namespace zurtl_test {

TempUserFolder::TempUserFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zurtl-test-XXXXXX").string();
    // Replaces the X characters inside `pattern` itself.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
    ::setenv("XDG_DATA_HOME", path_.c_str(), 1);
}

TempUserFolder::~TempUserFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace zurtl_test
