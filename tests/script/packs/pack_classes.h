#pragma once

#include <zurtl/script/reflection/class_table.h>

#include <cstdint>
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

/// Reads every byte that a host would reach from a loaded holder and list head (either may be null) through their
/// pointers, as the members' types say; a list that loops is followed this many steps at most. Gives a sum of what
/// it read, so that no read is left out.
inline constexpr int kMostListSteps = 1000;
std::uint64_t TouchPackGraph(const PackHolder* holder, const PackNode* head);

} // namespace zurtl_test
