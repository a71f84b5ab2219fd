#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/vector.h>

#include <cstdint>

/// What the spatial tree's walks report to, and what they are given.
///
/// Two layers: `bsp::ISpatialQuery` walks the tree and names every leaf a shape may reach (conservatively, with a
/// tolerance of 1/32 world unit at each split, more where a float's spacing is coarser, from 2^19 on), and the tree's
/// object enumerations name every object of those leaves once. Callbacks run on the caller's thread, during the call.
namespace bsp {

/// Told each leaf a walk reaches; returning false stops the walk.
class ZURTL_API ISpatialLeafEnumerator {
public:
    virtual bool OnLeaf(std::int32_t leaf, std::uint32_t argument) = 0;

protected:
    ~ISpatialLeafEnumerator() = default;
};

/// Told each handle listed in a leaf; returning false stops the walk.
class ZURTL_API ITreeDataEnumerator {
public:
    virtual bool OnHandle(std::int32_t handle, std::uint32_t stamp) = 0;

protected:
    ~ITreeDataEnumerator() = default;
};

/// The caller's callback of an object enumeration: given each object's user data once; returning 1 stops the
/// enumeration, anything else goes on.
///
/// A callback may start another enumeration of the same tree (it is told its own objects, and the outer enumeration
/// goes on unharmed afterwards). It must not add, move or release objects, nor call `Init`, while an enumeration
/// runs: the leaf lists being walked would change underneath it.
class ZURTL_API IObjectEnumerator {
public:
    virtual int OnObject(std::uintptr_t userData) = 0;

protected:
    ~IObjectEnumerator() = default;
};

/// A segment from `start` to `start + delta`, or a box of `halfExtents` swept along it. Read in place during the
/// call, never kept.
struct SegmentQuery {
    mt::Vector3 start;
    mt::Vector3 delta;
    /// Carried for the caller; the tree does not read it.
    mt::Vector3 spare;
    mt::Vector3 halfExtents;
    /// Ignore `halfExtents`: a plain segment.
    bool thin;
    /// Clear: the query is the box of `halfExtents` around `start`, not a sweep.
    bool moving;
};

/// The leaf layer of a tree. Each walk returns false when an `OnLeaf` returned false, else true.
class ZURTL_API ISpatialQuery {
public:
    virtual std::int32_t GetLeafCount() = 0;
    /// The one leaf holding the point; a point on a split belongs to the lower side.
    virtual bool QueryPoint(const mt::Vector3& point, ISpatialLeafEnumerator* enumerator, std::uint32_t argument) = 0;
    /// Every leaf within 1/32 of the box, lower sides first.
    virtual bool QueryBox(const mt::Vector3& min, const mt::Vector3& max, ISpatialLeafEnumerator* enumerator,
                          std::uint32_t argument) = 0;
    /// `QueryBox` of the sphere's bounding box.
    virtual bool QuerySphere(const mt::Vector3& centre, float radius, ISpatialLeafEnumerator* enumerator,
                             std::uint32_t argument) = 0;
    /// Every leaf the segment, or the box swept along it, passes within 1/32 of, in order along the segment.
    virtual bool QuerySegment(const SegmentQuery* segment, ISpatialLeafEnumerator* enumerator,
                              std::uint32_t argument) = 0;

protected:
    ~ISpatialQuery() = default;
};

} // namespace bsp
