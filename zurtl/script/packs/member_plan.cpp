/*
 * Flattens the pointer-like members that a class, its ancestors and its embedded objects declare
 * into one list of slots, so that restoring an element needs no table walk. PlanCache::Of makes
 * the plan on the first request and returns the same one afterwards. Gather walks the tables and
 * sums the offsets, and AddSlot turns each entry into a slot.
 */
#include <zurtl/script/packs/internal/member_plan.h>

#include <zurtl/script/packs/pack_entries.h>

#include <algorithm>
#include <cstddef>

namespace pk::internal {
namespace {

constexpr std::uint32_t kFollowedKinds[] = {meta::kInternalLink, meta::kInternalArray, meta::kEmbeddedVector,
                                            meta::kPackReference};

// A missing target gives 0, and the loader then checks only that the pointer stays in the image.
std::uint32_t SizeOf(const meta::Table* const* target) { return target && *target ? (*target)->GetSize() : 0; }

void AddSlot(ClassPlan& plan, std::uint32_t kind, const meta::Item* item, std::uint32_t base) {
    switch (kind) {
        case meta::kInternalLink: {
            const auto* link = static_cast<const InternalLinkEntry*>(item);
            plan.pointers.push_back({kind, base + link->m_offset, link->m_target, 0, SizeOf(link->m_target)});
            break;
        }
        case meta::kInternalArray: {
            const auto* array = static_cast<const InternalArrayEntry*>(item);
            // The count's offset takes the base too, since the loader reads the count relative to
            // the outermost element.
            plan.pointers.push_back(
                {kind, base + array->m_offset, array->m_target, base + array->m_countOffset, SizeOf(array->m_target)});
            break;
        }
        case meta::kEmbeddedVector: {
            const auto* vector = static_cast<const EmbeddedVectorEntry*>(item);
            plan.pointers.push_back({kind, base + vector->m_offset, vector->m_target, 0, SizeOf(vector->m_target)});
            break;
        }
        case meta::kPackReference: {
            const auto* reference = static_cast<const PackReferenceEntry*>(item);
            plan.references.push_back({kind, base + reference->m_offset, nullptr, 0, 0});
            break;
        }
        default:
            break;
    }
}

// The members of a class at `base`, each kind in the class's own table and then its ancestors'.
void Gather(ClassPlan& plan, const meta::Table* table, std::uint32_t base, int depth) {
    if (!table || depth > kMaxEmbeddingDepth) return;
    for (const std::uint32_t kind : kFollowedKinds) {
        for (const meta::Table* level = table; level; level = level->GetParent()) {
            for (const meta::Entry& entry : level->GetRange(kind)) AddSlot(plan, kind, entry.item, base);
        }
    }
    for (const meta::Table* level = table; level; level = level->GetParent()) {
        for (const meta::Entry& entry : level->GetRange(meta::kEmbeddedObject)) {
            const auto* embedded = static_cast<const EmbeddedObjectEntry*>(entry.item);
            const meta::Table* target = embedded->m_target ? *embedded->m_target : nullptr;
            // Offsets add up on the way down: an object embedded at 8 that embeds another at 16,
            // whose link lies at 8, yields a slot at 32.
            Gather(plan, target, base + embedded->m_offset, depth + 1);
        }
    }
}

} // namespace

unsigned AlignmentOf(unsigned size) {
    constexpr unsigned kLargest = alignof(std::max_align_t);
    if (size == 0) return 1;
    // A number and its two's complement share just the lowest set bit: 24 gives 8, 6 gives 2.
    const unsigned lowest = size & (~size + 1);
    return lowest < kLargest ? lowest : kLargest;
}

const ClassPlan& PlanCache::Of(const meta::Table* table) {
    auto& plan = m_plans[table];
    if (plan) return *plan;
    plan = std::make_unique<ClassPlan>();
    Gather(*plan, table, 0, 0);
    // An empty list passes all_of, so a class without pointers or references counts as only links
    // too.
    plan->onlyLinks =
        plan->references.empty() && std::all_of(plan->pointers.begin(), plan->pointers.end(),
                                                [](const Slot& slot) { return slot.kind == meta::kInternalLink; });
    // Just this table is asked: unlike pointers, custom data and hooks of ancestors or embedded
    // objects are not gathered.
    const meta::Table::Range custom = table->GetRange(meta::kCustomData);
    if (custom.first != custom.last) plan->custom = static_cast<const CustomDataEntry*>(custom.first->item);
    const meta::Table::Range hooks = table->GetRange(meta::kPackHooks);
    if (hooks.first != hooks.last) plan->hooks = static_cast<const PackHooksEntry*>(hooks.first->item);
    return *plan;
}

} // namespace pk::internal
