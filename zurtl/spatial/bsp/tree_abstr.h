#pragma once

#include <zurtl/core/export.h>
#include <zurtl/spatial/bsp/queries.h>

#include <cstdint>

namespace dbg {
class Context;
enum SHADER : int;
} // namespace dbg

/// A binary space partition of a fixed world box, holding object handles for point, box, sphere and ray queries.
///
///     bsp::TreeAbstr* tree = bsp::CreateTree();
///     tree->Init(worldMin, worldMax, 16, 1);
///     int crate = tree->AddObject(reinterpret_cast<std::uintptr_t>(&crateObject), kSolid, boxMin, boxMax);
///     tree->EnumBox(kSolid, queryMin, queryMax, false, &collector);
///     delete tree;
///
/// The caller owns the tree. Handles are indices, valid from `CreateHandle` or `AddObject` to `ReleaseHandle` or the
/// next `Init`; they are not checked. Nothing is reported. One thread at a time.
namespace bsp {

/// Drawing and printing of a tree, for debugging.
class ZURTL_API IDebug {
public:
    /// Draws the box of every live handle whose flags share a bit with `mask`.
    virtual void DrawHandles(dbg::Context* context, std::uint32_t mask, dbg::SHADER shader) = 0;
    /// Draws every split node's box with its index; `mask` and `shader` are not used.
    virtual void DrawTree(dbg::Context* context, std::uint32_t mask, dbg::SHADER shader) = 0;
    /// The sizes of the tree's tables, on the log output.
    virtual void PrintStatistics() = 0;
    /// The nodes and each leaf's entries, on the log output.
    virtual void DumpTree() = 0;

protected:
    ~IDebug() = default;
};

class ZURTL_API TreeAbstr {
public:
    virtual ~TreeAbstr();
    /// Builds the partition of the world box rounded out to whole cells (`cell` world units wide in x and z,
    /// `cell` × `yFactor` high) and discards every handle. A cell or factor below 1, or a world that is not finite,
    /// gives a tree of one leaf, on which every operation still works.
    virtual void Init(const mt::Vector3& worldMin, const mt::Vector3& worldMax, int cell, int yFactor) = 0;
    /// A new handle with these flags, placed in the box.
    virtual std::int32_t AddObject(std::uintptr_t userData, std::uint32_t flags, const mt::Vector3& min,
                                   const mt::Vector3& max) = 0;
    /// A new handle that no query finds until `UpdateBox` places it.
    virtual std::int32_t CreateHandle(std::uintptr_t userData) = 0;
    /// Does nothing for -1.
    virtual void ReleaseHandle(std::int32_t handle) = 0;
    virtual void AddFlags(std::uint32_t bits, std::int32_t handle) = 0;
    virtual void ClearFlags(std::int32_t handle) = 0;
    virtual void RemoveFlags(std::uint32_t bits, std::int32_t handle) = 0;
    /// Places the handle in the new box (replacing the old one).
    virtual void UpdateBox(std::int32_t handle, const mt::Vector3& min, const mt::Vector3& max) = 0;
    /// The flags, which become 0.
    virtual std::uint32_t TakeFlags(std::int32_t handle) = 0;
    virtual void SetFlags(std::int32_t handle, std::uint32_t flags) = 0;

    /// The object enumerations. Each tells `callback` the user data of every placed handle whose flags share a bit
    /// with `mask` and, unless `noTest` is set, whose box meets the shape; a mask of 0 does nothing. Boxes touching
    /// the query box count; a sphere must come strictly closer than its radius.
    virtual void EnumBox(std::uint32_t mask, const mt::Vector3& min, const mt::Vector3& max, bool noTest,
                         IObjectEnumerator* callback) = 0;
    virtual void EnumSphere(std::uint32_t mask, const mt::Vector3& centre, float radius, bool noTest,
                            IObjectEnumerator* callback) = 0;
    /// The ray test has no far end: a box beyond the end of the segment is reported when the ray reaches it,
    /// because callers treat the segment as a direction and sort the hits themselves.
    virtual void EnumRay(std::uint32_t mask, const SegmentQuery* segment, bool noTest, IObjectEnumerator* callback) = 0;
    /// Box borders count.
    virtual void EnumPoint(std::uint32_t mask, const mt::Vector3& point, bool noTest, IObjectEnumerator* callback) = 0;

    virtual IDebug* GetDebug() = 0;
    /// Flags that the tree keeps for its owner and does not read; `Init` clears them.
    virtual void SetTreeFlags(std::uint32_t bits, bool on) = 0;
    virtual std::uint32_t GetTreeFlags() = 0;
};

/// A new, empty tree, or null when memory runs out. Delete it through `TreeAbstr`.
ZURTL_API TreeAbstr* CreateTree();

} // namespace bsp
