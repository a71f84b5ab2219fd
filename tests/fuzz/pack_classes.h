#pragma once

#include <zurtl/script/reflection/class_table.h>

#include <cstdint>
#include <vector>

/// The reflected classes that the pack seeds are built from and the pack reader loads: a list of linked nodes with
/// hooks and custom data of the first pass, leaves with custom data of the second, and a holder that reaches them
/// through an array, a vector, an embedded object and a reference, its first link described by its parent's table.
namespace zurtl_fuzz {

struct PackLeaf {
    float weight;
    std::uint32_t tag;
};

struct PackNode {
    PackNode* next;
    std::uint32_t value;
    std::uint32_t restored;
};

struct PackInner {
    PackNode* node;
};

struct PackHolder {
    PackNode* first;
    PackLeaf* leaves;
    std::uint32_t leafCount;
    std::vector<PackLeaf> list;
    PackInner inner;
    const float* weightOfSecondLeaf;
};

extern meta::Table g_packLeafTable;
extern meta::Table g_packNodeTable;
extern meta::Table g_packHolderBaseTable;
extern meta::Table g_packHolderTable;

/// The signature the seeds are written with and the reader expects.
inline constexpr char kPackSignature[] = "fuzz pack 1";

} // namespace zurtl_fuzz
