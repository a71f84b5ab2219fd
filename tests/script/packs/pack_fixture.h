#pragma once

#include <zurtl/core/life_cycle.h>
#include <zurtl/script/packs/pack_entries.h>
#include <zurtl/script/reflection/class_server.h>

#include <tests/script/packs/pack_classes.h>
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zurtl_test {

/// The parts of a pack file, read by hand.
struct PackFileParts {
    std::string signature;
    std::uint32_t blocks = 0, classes = 0, imageSize = 0, named = 0, checksum = 0;
    std::size_t headerAt = 0, classNamesAt = 0, blocksAt = 0, imageAt = 0, namedAt = 0;
    std::vector<std::string> classNames;
    struct Block {
        std::uint32_t offset, count, classIndex;
    };
    std::vector<Block> blockList;
    std::string image;
    struct Named {
        std::string name;
        std::uint32_t offset, count, classIndex;
    };
    std::vector<Named> namedList;
    std::vector<unsigned char> checkPoints; ///< as found at their places
    std::string rest;                       ///< after the named objects' check point 0x23
};

std::uint32_t U32At(const std::string& bytes, std::size_t at);
void PutU32At(std::string& bytes, std::size_t at, std::uint32_t value);
std::uint64_t WordAt(const std::string& bytes, std::size_t at);
PackFileParts ParsePackFile(const std::string& bytes);

/// A scratch folder as the current file manager's disk, with the test classes initialised.
class PackTest : public ScratchDiskTest {
protected:
    PackTest() {
        saved_ = rtl::g_pFileManager;
        rtl::SetFileManager(&disk_);
        meta::ClassServer::GetInstance()->Initialize();
        NodeHookCalls().clear();
    }
    ~PackTest() override { rtl::SetFileManager(saved_); }

    std::string FileBytes(const char* name) { return ReadWholeFile(folder_.path() / name); }

    CapturedOutputs outputs_;
    ZuFileManager* saved_ = nullptr;
};

} // namespace zurtl_test
