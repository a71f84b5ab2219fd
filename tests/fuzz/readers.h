#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ZuFileManager;

namespace zurtl_fuzz {

/// One reader of the table: a name for the command line and the corpus folder, and the function that hands it an
/// input. A reader catches the errors the library documents for damaged input; anything else escapes and is a find.
struct Reader {
    const char* name;
    void (*read)(const std::string& input);
};

/// Every reader, in a fixed order.
const std::vector<Reader>& Readers();

/// The folder where the readers that only read through a file manager find their input, and a disk manager for it.
void SetScratchFolder(const std::filesystem::path& folder);
ZuFileManager& ScratchDisk();
/// The full name of `name` in the scratch folder.
std::string ScratchPath(const std::string& name);
/// Writes `bytes` to `name` in the scratch folder and returns its full name.
std::string PutScratchFile(const std::string& name, const std::string& bytes);

/// The signature the pack seeds are written with and the pack reader expects.
inline constexpr char kPackSignature[] = "fuzz pack 1";

/// Where the script-cache reader keeps its input: the pack folder, the script's name, and its cache file in the folder.
inline constexpr char kScriptCacheFolder[] = "script-cache";
inline constexpr char kScriptCacheScript[] = "fuzzed.lua";
inline constexpr char kScriptCacheFile[] = "cache/fuzzed.luc";

/// Writes the seeds of every reader, made by the library's own writers, into `folder`/<reader>/.
void MakeSeeds(const std::filesystem::path& folder);

} // namespace zurtl_fuzz
