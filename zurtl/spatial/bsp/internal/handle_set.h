#pragma once

#include <zurtl/spatial/bsp/internal/growable_array.h>

namespace bsp::internal {

/// The handles an enumeration has seen, for enumerations that cannot mark the handles themselves because another
/// one is running. 64 buckets chosen by the low bits of the index, each scanned in order.
class HandleSet {
public:
    /// False when `handle` was already in the set.
    bool Insert(std::int32_t handle) {
        GrowableArray<std::int32_t>& bucket = buckets_[handle & (kBuckets - 1)];
        for (std::int32_t i = 0; i < bucket.Size(); ++i)
            if (bucket[i] == handle) return false;
        bucket.Append(handle);
        return true;
    }

private:
    static constexpr std::int32_t kBuckets = 64;
    GrowableArray<std::int32_t> buckets_[kBuckets];
};

} // namespace bsp::internal
