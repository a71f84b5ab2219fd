/*
 * Builds archives by running Python or zip through the shell, where an exit status of 0 counts as
 * success.
 */
#include <tests/files/zip/archive_tools.h>

#include <cstdlib>
#include <fstream>

namespace zurtl_test {

bool MakeArchiveWithPython(const std::filesystem::path& archive, const std::string& body) {
    const std::filesystem::path script = archive.string() + ".py";
    {
        // The enclosing block closes the script, and so flushes it, before Python runs it.
        std::ofstream out(script);
        out << "import sys, zipfile\n"
            << "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n";
        std::size_t start = 0;
        while (start < body.size()) {
            const std::size_t end = body.find('\n', start);
            // The indent puts the line inside the with block. Without a final newline end is npos,
            // and substr cuts the length to what is left.
            out << "    " << body.substr(start, end - start) << "\n";
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    const std::string command = "python3 '" + script.string() + "' '" + archive.string() + "'";
    const bool made = std::system(command.c_str()) == 0;
    std::filesystem::remove(script);
    return made;
}

bool RunZip(const std::filesystem::path& folder, const std::string& arguments) {
    const std::string command = "cd '" + folder.string() + "' && zip -q " + arguments;
    return std::system(command.c_str()) == 0;
}

} // namespace zurtl_test
