#pragma once

#include <tests/math/math_test_support.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/linear/routines.h>

#include <bit>
#include <cstdint>

namespace zurtl_test {

/// A face over vertices of its own, with the plane (normalised), bounds and plane kind that a caller would store.
/// Not copyable: the face points into the object.
class TestFace {
public:
    TestFace(const mt::Vector3& p0, const mt::Vector3& p1, const mt::Vector3& p2, bool triangle = true)
        : v{p0, p1, p2} {
        face.vertex[0] = &v[0], face.vertex[1] = &v[1], face.vertex[2] = &v[2];
        face.plane = mt::Plane3D(p0, p1, p2, true);
        face.bounds = mt::Box3D::g_impossible;
        for (const mt::Vector3& p : v) face.bounds.Include(p);
        if (!triangle) face.bounds.Include(p1 + p2 - p0);
        face.planeKind = mt::GetPlaneKind(face.plane.GetNormal());
    }
    TestFace(const TestFace&) = delete;
    TestFace& operator=(const TestFace&) = delete;

    operator const mt::Face&() const { return face; }

    mt::Vector3 v[3];
    mt::Face face;
};

/// An edge over end points of its own, with its bounds.
class TestEdge {
public:
    TestEdge(const mt::Vector3& p0, const mt::Vector3& p1) : v{p0, p1} {
        edge.vertex[0] = &v[0], edge.vertex[1] = &v[1];
        edge.bounds = mt::Box3D(p0, p1);
    }
    TestEdge(const TestEdge&) = delete;
    TestEdge& operator=(const TestEdge&) = delete;

    operator const mt::Edge&() const { return edge; }

    mt::Vector3 v[2];
    mt::Edge edge;
};

/// Selects a routine table for its lifetime, then the one selected before.
class SelectedRoutines {
public:
    explicit SelectedRoutines(const char* name) : m_before(mt::GetSelectedRoutines()) { mt::SelectRoutines(name); }
    ~SelectedRoutines() { mt::SelectRoutines(m_before); }
    SelectedRoutines(const SelectedRoutines&) = delete;
    SelectedRoutines& operator=(const SelectedRoutines&) = delete;

private:
    com::zustring m_before;
};

/// The tables whose singular inverses behave differently: one throws, the other returns non-finite values.
inline const char* const kSingularityTables[] = {"FPU", "SSE"};

inline std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

inline const mt::Box3D kUnitCube = mt::Box3D::FromBounds(mt::Vector3::x1y1z1, -mt::Vector3::x1y1z1);

} // namespace zurtl_test
