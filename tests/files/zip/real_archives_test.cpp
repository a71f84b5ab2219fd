// Archives made at test time by the tools that people use, read back entry by entry and compared with the files
// they were made from.

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <tests/support/sample_text.h>
#include <zurtl/core/referenced.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/pack_file_manager.h>
#include <zurtl/files/streams/base_file.h>
#include <zurtl/files/streams/file_streams.h>
#include <zurtl/files/zip/zip_entry_reader.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zurtl_test::WriteWholeFile;

namespace {

// The files every archive holds, by name in the archive. The small ones that end in long runs are the ones whose
// last bytes a deflate stream packs tightest; they are also read in pieces of every small size.
const std::map<std::string, std::string>& Sources() {
    static const std::map<std::string, std::string> sources = [] {
        std::map<std::string, std::string> files;
        std::mt19937 random(21);
        std::string noise(200000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        std::string periodic;
        while (periodic.size() < 9000) periodic += "period7";
        files["run.txt"] = zurtl_test::SampleText(500, 3) + std::string(7000, 'r');
        files["padded.bin"] = zurtl_test::SampleText(2000, 4) + std::string(6000, '\0');
        files["periodic.txt"] = periodic;
        files["random.bin"] = noise;
        files["long_run.bin"] = std::string(300000, 'z');
        files["empty.txt"] = "";
        files["dir/pow2_4096.txt"] = zurtl_test::SampleText(4096, 5);
        files["dir/sub/pow2_65536.bin"] = zurtl_test::SampleText(65536, 6);
        // Too large to be inflated at once when it is read in pieces, so those reads inflate it in steps.
        files["dir/large.txt"] = zurtl_test::SampleText(ZipEntryReader::kWholeSize, 8) + std::string(70000, 'r');
        files["dir/na\xC3\xAFve.txt"] = "UTF-8 name\n";
        return files;
    }();
    return sources;
}

bool IsSweptInSmallPieces(const std::string& name) {
    return name == "run.txt" || name == "padded.bin" || name == "periodic.txt";
}

// Shell commands that make `archive` (a path relative to src) from the files in src. Each tool's common forms:
// stored and deflated at its fastest and strongest, written to a pipe (sizes after the data), with the 64-bit records,
// encrypted.
struct Tool {
    const char* archive;
    const char* command;
    const char* password = "";
};
const Tool kTools[] = {
    {"zip_fastest.zip", "zip -q -1 -r ../packs/zip_fastest.zip *"},
    {"zip_strongest.zip", "zip -q -9 -r ../packs/zip_strongest.zip *"},
    {"zip_stored.zip", "zip -q -0 -r ../packs/zip_stored.zip *"},
    {"zip_piped.zip", "zip -q -r - * | cat > ../packs/zip_piped.zip"},
    {"zip_64.zip", "zip -q -fz -r ../packs/zip_64.zip *"},
    {"7z_fastest.zip", "7z a -tzip -mx=1 ../packs/7z_fastest.zip * >/dev/null"},
    {"7z_strongest.zip", "7z a -tzip -mx=9 ../packs/7z_strongest.zip * >/dev/null"},
    {"7z_stored.zip", "7z a -tzip -mm=Copy ../packs/7z_stored.zip * >/dev/null"},
    {"zip_encrypted.zip", "zip -q -P secret -r ../packs/zip_encrypted.zip *", "secret"},
    {"7z_encrypted.zip", "7z a -tzip -psecret -mem=ZipCrypto ../packs/7z_encrypted.zip * >/dev/null", "secret"},
    {"bsdtar_fastest.zip", "bsdtar --format zip --options zip:compression-level=1 -cf ../packs/bsdtar_fastest.zip *"},
    {"bsdtar_strongest.zip",
     "bsdtar --format zip --options zip:compression-level=9 -cf ../packs/bsdtar_strongest.zip *"},
    {"bsdtar_stored.zip", "bsdtar --format zip --options zip:compression=store -cf ../packs/bsdtar_stored.zip *"},
    {"python_fastest.zip", "python3 ../make.py ../packs/python_fastest.zip 8 1"},
    {"python_strongest.zip", "python3 ../make.py ../packs/python_strongest.zip 8 9"},
    {"python_stored.zip", "python3 ../make.py ../packs/python_stored.zip 0 0"},
};

// Python's zipfile, which writes a comment of the longest length there is.
const char kPythonMaker[] = "import os, sys, zipfile\n"
                            "method, level = int(sys.argv[2]), int(sys.argv[3])\n"
                            "with zipfile.ZipFile(sys.argv[1], 'w', method, compresslevel=level or None) as z:\n"
                            "    for folder, _, files in os.walk('.'):\n"
                            "        for name in sorted(files):\n"
                            "            path = os.path.join(folder, name)\n"
                            "            z.write(path, os.path.relpath(path, '.'))\n"
                            "    z.comment = b'#' * 65535\n";

// The piece sizes of the reads: every small size, and those around the windows of the readers above the entries.
std::vector<unsigned> PieceSizes(bool small) {
    std::vector<unsigned> sizes = {4094, 4095, 4096, 4097, 65535, 65536, 65537};
    for (unsigned size = 1; small && size <= 300; ++size) sizes.push_back(size);
    return sizes;
}

// The archives are made once for the suite, in a folder of their own under the temporary folder.
class RealArchives : public testing::Test {
protected:
    static void SetUpTestSuite() {
        fs::remove_all(Root()); // what a run that was cut short left, which the tools would add to
        for (const auto& [name, bytes] : Sources()) WriteWholeFile(Root() / "src" / name, bytes);
        WriteWholeFile(Root() / "make.py", kPythonMaker);
        fs::create_directories(Root() / "packs");
        for (const Tool& tool : kTools) {
            const std::string command = "cd '" + (Root() / "src").string() + "' && LC_ALL=C.UTF-8 " + tool.command;
            made_[tool.archive] = std::system(command.c_str()) == 0;
        }
    }
    static void TearDownTestSuite() { fs::remove_all(Root()); }

    static fs::path Root() { return fs::temp_directory_path() / "zurtl_real_archives"; }

    // A manager over a folder that holds one archive and nothing else.
    static std::unique_ptr<ZuPackFileManager> ManagerOf(const Tool& tool) {
        const fs::path folder = Root() / "one" / tool.archive;
        fs::create_directories(folder);
        fs::copy_file(Root() / "packs" / tool.archive, folder / tool.archive, fs::copy_options::overwrite_existing);
        auto manager = std::make_unique<ZuPackFileManager>();
        manager->SetPassWord(tool.password);
        manager->AddResourceFolder(folder.string().c_str(), false);
        return manager;
    }

    zurtl_test::CapturedOutputs outputs_;
    static inline std::map<std::string, bool> made_;
};

// How a read went against the bytes expected: empty when it gave them all, and nothing else.
template <typename Read>
std::string Mismatch(const std::string& expected, Read read) {
    std::string bytes;
    std::string error;
    try {
        read(bytes);
    } catch (const ZuException& thrown) { error = std::string(" and raised ") + thrown.what(); }
    if (bytes == expected && error.empty()) return "";
    std::size_t at = 0;
    while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
    return "gave " + std::to_string(bytes.size()) + " of " + std::to_string(expected.size()) + " bytes, the first " +
           std::to_string(at) + " right" + error;
}

// Every byte through a file, read in pieces of `piece` bytes; the last piece asks only for what is left.
void ReadThroughFile(ZuFileManager& manager, const std::string& name, unsigned piece, std::string& bytes) {
    ZuFile* file = manager.FileOpen(name.c_str(), ZuFileManager::kRead, nullptr);
    const std::unique_ptr<ZuFile, void (*)(ZuFile*)> held(file, [](ZuFile* f) { ZuReferenced::Release(f); });
    std::string buffer(piece, '\0');
    for (unsigned left = file->FileSize(); left > 0;) {
        const unsigned wanted = std::min(left, piece);
        file->Read(buffer.data(), 1, wanted);
        bytes.append(buffer, 0, wanted);
        left -= wanted;
    }
    if (!file->IsEof()) throw endOfFile(); // not at the end after every byte
}

// Every byte through a raw file, read in pieces of `piece` bytes until it gives no more.
void ReadThroughBaseFile(ZuFileManager& manager, const std::string& name, unsigned piece, std::string& bytes) {
    io::FileOpenStruct request;
    request.manager = &manager;
    request.name = name.c_str();
    request.mode = io::StreamModes::kRead;
    const std::unique_ptr<io::BaseFile> file(manager.CreateBaseFile(&request));
    std::string buffer(piece, '\0');
    for (unsigned got; (got = file->Read(buffer.data(), piece)) != 0;) bytes.append(buffer, 0, got);
}

// Every byte through a standard stream; a stream that fails raises.
void ReadThroughStream(ZuFileManager& manager, const std::string& name, std::string& bytes) {
    io::basic_ifstream<char> stream(&manager, name.c_str(), io::StreamModes::kRead, 0, io::kDispositionFromMode);
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (stream.bad()) throw readError();
}

TEST_F(RealArchives, EveryEntryReadsAsItsSourceInPiecesOfEverySize) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.archive);
        ASSERT_TRUE(made_[tool.archive]) << tool.command;
        const std::unique_ptr<ZuPackFileManager> manager = ManagerOf(tool);
        ASSERT_NE(outputs_.TakeLog().find(std::string(tool.archive) + " - "), std::string::npos); // it was added
        for (const auto& source : Sources()) {
            const std::string& name = source.first; // a plain name, which the reads below can capture
            const std::string& bytes = source.second;
            SCOPED_TRACE(name);
            ZuFileStatus status;
            ASSERT_EQ(manager->GetStatus(&status, name.c_str()), 0);
            EXPECT_EQ(status.size, bytes.size());
            const unsigned whole = static_cast<unsigned>(bytes.size()) + 1;
            EXPECT_EQ(Mismatch(bytes, [&](std::string& got) { ReadThroughFile(*manager, name, whole, got); }), "");
            EXPECT_EQ(Mismatch(bytes, [&](std::string& got) { ReadThroughStream(*manager, name, got); }), "");
            for (const unsigned piece : PieceSizes(IsSweptInSmallPieces(name))) {
                SCOPED_TRACE(piece);
                ASSERT_EQ(Mismatch(bytes, [&](std::string& got) { ReadThroughFile(*manager, name, piece, got); }), "");
                ASSERT_EQ(Mismatch(bytes, [&](std::string& got) { ReadThroughBaseFile(*manager, name, piece, got); }),
                          "");
            }
        }
        manager->TestAllZipFiles();
        const std::string report = outputs_.TakeLog();
        EXPECT_EQ(report.find("<ERROR>"), std::string::npos) << report;
    }
    EXPECT_EQ(outputs_.TakeErrors(), "");
}

} // namespace
