#pragma once

#include <zurtl/core/text/zustring.h>
#include <zurtl/script/reflection/class_table.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pk {
class CustomDataEntry;
class PackHooksEntry;
} // namespace pk

// What the pack builder and loader need of a class, gathered once per class: every pointer-like member of an
// element, embedded objects flattened in, with its offset from the element's start.
namespace pk::internal {

/// A pointer member of an image holds the image offset of its target, pointer-wide, or all ones for null.
using PointerWord = std::uintptr_t;
inline constexpr PointerWord kNullOffset = ~PointerWord{0};

/// Embedded objects hold embedded objects this deep at most; a table that embeds itself goes no further.
inline constexpr int kMaxEmbeddingDepth = 32;

/// The largest alignment an object of that size can need: the lowest power of two that divides the size, at most
/// that of any fundamental type.
[[nodiscard]] unsigned AlignmentOf(unsigned size);

// A vector member is this standard library's: three pointers, first, last and end of storage, in that order.
#if !defined(__GLIBCXX__)
#error "embedded vector members are laid out as this standard library's vectors"
#endif
static_assert(sizeof(std::vector<char>) == 3 * sizeof(void*), "a vector member is three pointers");
inline constexpr unsigned kVectorFirst = 0;
inline constexpr unsigned kVectorLast = sizeof(void*);
inline constexpr unsigned kVectorEnd = 2 * sizeof(void*);

struct Slot {
    std::uint32_t kind;
    std::uint32_t offset;
    const meta::Table* const* target;
    std::uint32_t countOffset;
    /// The target class's size when the plan was made; 0 without one.
    std::uint32_t targetSize;

    [[nodiscard]] const meta::Table* Target() const { return target ? *target : nullptr; }
};

struct ClassPlan {
    /// Kinds 11, 12 and 16.
    std::vector<Slot> pointers;
    /// Kind 17.
    std::vector<Slot> references;
    /// True when every pointer is a kind-11 link and there are no references: the common case, restored by a
    /// shorter loop.
    bool onlyLinks = false;
    /// The first entries of kinds 13 and 14 of the class's own table, or null.
    const CustomDataEntry* custom = nullptr;
    const PackHooksEntry* hooks = nullptr;
};

class PlanCache {
public:
    const ClassPlan& Of(const meta::Table* table);

private:
    std::unordered_map<const meta::Table*, std::unique_ptr<ClassPlan>> m_plans;
};

inline PointerWord ReadWord(const unsigned char* at) {
    PointerWord value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline void WriteWord(unsigned char* at, PointerWord value) { std::memcpy(at, &value, sizeof value); }

inline std::uint32_t ReadU32(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline void WriteU32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

} // namespace pk::internal
