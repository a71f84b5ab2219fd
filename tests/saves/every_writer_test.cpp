// Every writer of the library, saving one file again and again as a game and its tools do, on a disk that fills up
// and in a process killed at random moments: the old file is whole or wholly replaced, a failure is reported, and no
// file written beside the target outlives the next save.

#include <zurtl/console/history/history_console_impl.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/console/variables/variables_file.h>
#include <zurtl/core/application_data.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/data/containers/mem_data_file.h>
#include <zurtl/files/file.h>
#include <zurtl/files/file_copies.h>
#include <zurtl/files/file_exceptions.h>
#include <zurtl/files/plane_file_manager.h>
#include <zurtl/files/safe_replacement.h>
#include <zurtl/script/archive/archive.h>
#include <zurtl/script/archive/chunk_values.h>
#include <zurtl/script/lua/lua_cache.h>
#include <zurtl/script/packs/dynamic_pack.h>
#include <zurtl/script/reflection/basic_tables.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/spatial/ambient/zone_files.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <tests/support/recording_desktop.h>

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using zurtl_test::ReadWholeFile;
using zurtl_test::WriteWholeFile;

namespace {

// Large enough for every writer's inputs and outputs twice over, small enough to fill at once.
constexpr const char* kDiskSize = "size=256k";
// Each writer's document is some kilobytes, written in several pieces, so that a kill often lands inside a save.
constexpr int kLines = 24;
constexpr int kKills = 12;

// A text that differs in every line from one generation to the next.
std::string Document(int generation, const char* kind) {
    std::string text;
    for (int line = 0; line < kLines; ++line)
        text += std::string(kind) + " generation " + std::to_string(generation) + " line " + std::to_string(line) +
                " " + std::string(120, static_cast<char>('a' + generation)) + "\n";
    return text;
}

/// One writer: `prepare` puts the inputs of a generation in place (on a disk that works), `save` writes the target
/// from them and returns whether the writer reported a failure.
struct Writer {
    const char* what;
    const char* target;
    std::function<void(int generation)> prepare;
    std::function<bool()> save;
};

// Where the writers save: a small disk of its own where the test may mount one, else a scratch folder.
class EveryWriter : public testing::Test {
protected:
    void SetUp() override {
        // A mount namespace of this test process alone, so that the small disk is seen by nobody else and goes with
        // the process however it ends.
        mounted_ = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, kDiskSize) == 0;
        fs::current_path(folder_.path());
        ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "EveryWriter", rtl::kInterfaceVersion), rtl::kOk);
        rtl::ApplicationData::GetInstance()->m_userFolder = folder_.path().c_str();
        rtl::SetFileManager(&disk_);
        meta::ClassServer::GetInstance()->Initialize();
        rtl::BBVarRegistry::Instance().SetValue("con_logged", "0"); // the console's log would fill the disk too
    }
    void TearDown() override {
        rtl::SetFileManager(nullptr);
        rtl::Release();
        fs::current_path(previous_);
        if (mounted_) ::umount(folder_.path().c_str());
    }

    std::vector<Writer> Writers();

    // Entries of files written beside another, anywhere under the folder.
    static std::vector<std::string> FilesBesideOthers() {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator("."))
            if (entry.path().filename().string().find(".~") != std::string::npos) found.push_back(entry.path());
        return found;
    }

    fs::path previous_ = fs::current_path();
    zurtl_test::TempUserFolder folder_;
    bool mounted_ = false;
    zurtl_test::CapturedOutputs outputs_;
    zurtl_test::RecordingDesktop desktop_;
    ZuPlaneFileManager disk_;
    rtl::ZuBBVar saved_{"test_everyWriter", "", "A", "", true};
    std::unique_ptr<ZuHistoryConsoleImpl> console_;
    std::string generation_;
    std::vector<std::unique_ptr<float[]>> values_;
};

std::vector<Writer> EveryWriter::Writers() {
    const auto prepareText = [this](int generation) { generation_ = Document(generation, "text"); };
    const auto byFile = [](const char* name) {
        return [name](int generation) { WriteWholeFile(name, Document(generation, name)); };
    };
    // Chunk and data files are written into a file the host opens; a host that keeps its old file opens it beside.
    const auto hostReplaces = [this](const char* name, const std::function<bool(ZuFile&)>& write) {
        try {
            rtl::ReplaceFileSafely(disk_, name, ZuFileManager::kWrite, nullptr, [&write, name](ZuFile& file) {
                if (!write(file)) throw diskFull(name);
            });
        } catch (const ZuFileException&) { return true; }
        return false;
    };
    // One zone of eight samples whose light changes with the generation.
    const auto ambientSamples = [](int g) {
        std::string text = "Ambient samples\nversion 1\nLightZone {\n SamplesCount: 8\n Min: 0 0 0\n"
                           " Max: 2 2 2\n Step: 2\n";
        for (int i = 0; i < 8; ++i) {
            text +=
                " ( " + std::to_string(i & 1) + " " + std::to_string(i >> 1 & 1) + " " + std::to_string(i >> 2) + " )";
            for (int d = 0; d < 6; ++d) text += " ( 0." + std::to_string(g) + " 0.5 0." + std::to_string(d) + " )";
            text += "\n";
        }
        WriteWholeFile("zones.as", text + "}\n");
    };
    return {
        {"variables file", "variables.cfg", [this](int g) { saved_.Set(Document(g, "variable").c_str()); },
         [] { return rtl::SaveBBArchive() != rtl::kOk; }},
        {"archive", "slot.sav", prepareText,
         [this] {
             rtl::Archive archive;
             archive.Open(&disk_, "slot.sav", true);
             archive.TryGotoSubNode("Player");
             rtl::WriteChunkString(archive.GetCurrentNode(), "journal", generation_.c_str());
             return !archive.Flush();
         }},
        {"script cache", "cache/script.luc",
         [](int g) {
             WriteWholeFile("script.lua", "local journal = [[" + Document(g, "script") + "]]\n");
             // The cache records when its source was written: a fixed time for each generation keeps the
             // generations' files the same however slowly the test runs.
             std::filesystem::last_write_time("script.lua", std::filesystem::file_time_type(std::chrono::hours(g)));
         },
         [this] {
             try {
                 lua::LuaCache(&disk_).Precompile("script.lua");
             } catch (const LuaCacheError&) { return true; }
             return false;
         }},
        {"console history", "console.his",
         [this](int g) {
             console_ = std::make_unique<ZuHistoryConsoleImpl>();
             for (int line = 0; line < kLines; ++line)
                 console_->Submit(("history " + std::to_string(g) + " " + std::to_string(line) + " " +
                                   std::string(120, static_cast<char>('a' + g)))
                                      .c_str());
         },
         [this] {
             console_->SaveHistory("");
             return !outputs_.TakeErrors().empty();
         }},
        {"copy", "copy.bin", byFile("source.bin"),
         [this] { return rtl::Copy("source.bin", &disk_, "copy.bin", &disk_) != rtl::kOk; }},
        {"transfer to local", "Zuvane/Vandor/outgoing.bin", byFile("outgoing.bin"),
         [this] { return disk_.TransferToLocalAppData("outgoing.bin", &disk_, true) != rtl::kOk; }},
        {"transfer from local", "incoming.bin", byFile("Zuvane/Vandor/incoming.bin"),
         [this] { return disk_.TransferToLocalAppData("incoming.bin", &disk_, false) != rtl::kOk; }},
        {"chunk file", "level.chk", prepareText,
         [this, hostReplaces] {
             return hostReplaces("level.chk", [this](ZuFile& file) {
                 ZuChunk chunk;
                 chunk.GetTopNode()->Add("journal", com::zustring(generation_.c_str()), false);
                 return rtl::Succeeded(chunk.SaveTo(&file, true));
             });
         }},
        {"data file", "level.dat", prepareText,
         [this, hostReplaces] {
             return hostReplaces("level.dat", [this](ZuFile& file) {
                 rtl::ZuMemDataFile data;
                 const auto* bytes = reinterpret_cast<const unsigned char*>(generation_.data());
                 data.GetRoot()->Add("journal")->Add("bytes", bytes, static_cast<int>(generation_.size()));
                 return data.SaveToBinary(&file);
             });
         }},
        {"pack file", "level.pak",
         [this](int g) {
             values_.clear();
             for (int i = 0; i < kLines * 4; ++i) values_.push_back(std::make_unique<float[]>(1));
             for (int i = 0; i < kLines * 4; ++i) values_[i][0] = static_cast<float>(g * 1000 + i);
         },
         [this] {
             try {
                 pk::DynamicPack pack(nullptr);
                 for (std::size_t i = 0; i < values_.size(); ++i)
                     pack.PutObject(values_[i].get(), meta::BasicTypeTable<float>::pointer,
                                    ("value " + std::to_string(i) + " of the pack").c_str());
                 pack.Finalize();
                 pack.SaveTo("level.pak", "every writer");
             } catch (const std::exception&) { return true; }
             return false;
         }},
        {"ambient zones", "zones.avm", ambientSamples,
         [this] { return !ambient::ConvertAS2AVM(&disk_, "zones.as", "zones"); }},
        {"ambient pictures", "zones.as-x-0.ppm", ambientSamples,
         [this] { return !ambient::MakeDebugPictures(&disk_, "zones.as", 0, 0); }},
    };
}

// The whole file of each generation, as a disk that works makes it.
std::vector<std::string> Generations(const Writer& writer) {
    std::vector<std::string> files;
    for (const int generation : {1, 2}) {
        writer.prepare(generation);
        EXPECT_FALSE(writer.save());
        files.push_back(ReadWholeFile(writer.target));
    }
    EXPECT_NE(files[0], files[1]);
    return files;
}

TEST_F(EveryWriter, AFullDiskKeepsTheOldFileAndIsReported) {
    if (!mounted_) GTEST_SKIP() << "no small disk could be mounted here, so a full one cannot be had";
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.what);
        const std::vector<std::string> files = Generations(writer);
        writer.prepare(1);
        ASSERT_FALSE(writer.save());
        writer.prepare(2);
        {
            std::ofstream filler("filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) {}
        }
        EXPECT_TRUE(writer.save()) << "a save on a full disk was taken for a success";
        fs::remove("filler");
        EXPECT_EQ(ReadWholeFile(writer.target), files[0]);
        EXPECT_EQ(FilesBesideOthers(), std::vector<std::string>{});
        EXPECT_FALSE(writer.save());
        EXPECT_EQ(ReadWholeFile(writer.target), files[1]);
        outputs_.Clear();
    }
}

TEST_F(EveryWriter, AWriterKilledAtAnyMomentLeavesAWholeFileAndNothingBesideItAfterTheNextSave) {
    std::mt19937 random(26);
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.what);
        const std::vector<std::string> files = Generations(writer);
        for (int kill = 0; kill < kKills; ++kill) {
            SCOPED_TRACE(kill);
            const pid_t child = ::fork();
            if (child == 0) {
                for (int generation = 1;; generation = 3 - generation) {
                    writer.prepare(generation);
                    writer.save();
                }
            }
            ASSERT_GT(child, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20'000));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            const std::string left = ReadWholeFile(writer.target);
            EXPECT_TRUE(left == files[0] || left == files[1]) << "a cut file of " << left.size() << " bytes";
            writer.prepare(1);
            EXPECT_FALSE(writer.save());
            EXPECT_EQ(ReadWholeFile(writer.target), files[0]);
            EXPECT_EQ(FilesBesideOthers(), std::vector<std::string>{});
        }
        outputs_.Clear();
    }
}

} // namespace
