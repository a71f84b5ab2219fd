#pragma once

#include <zurtl/core/life_cycle.h>
#include <zurtl/script/packs/pack_entries.h>
#include <zurtl/script/reflection/class_server.h>
#include <zurtl/script/reflection/class_table.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zurtl_test {

// The classes the pack tests build graphs of. Each table describes its class's members by hand, as hosts do.
struct PackLeaf {
    float weight;
    std::uint32_t tag;
};

struct PackNode {
    PackNode* next;
    std::uint32_t value;
    std::uint32_t restored; ///< set from the custom data on load
};

struct PackInner {
    PackNode* node;
};

/// Its first member is described by the parent table "PackHolderBase".
struct PackHolder {
    PackNode* first;
    PackLeaf* leaves;
    std::uint32_t leafCount;
    std::vector<PackLeaf> list;
    PackInner inner;
    const float* weightOfSecondLeaf; ///< a reference into the leaves
};

struct PackTiny {
    char text[3];
};

extern meta::Table g_packLeafTable;
extern meta::Table g_packNodeTable;
extern meta::Table g_packInnerTable;
extern meta::Table g_packHolderBaseTable;
extern meta::Table g_packHolderTable;
extern meta::Table g_packTinyTable;

/// What the hooks of the node class saw, in order: "load <value>", "release <value>".
std::vector<std::string>& NodeHookCalls();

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
