#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/frames/base_frame.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

/// A frame whose local matrix the host sets: absolutely, or relative to any other frame (`rel`; null is the world).
///
///     mt::MTFrame turret(&tank, nullptr);
///     turret.SetPos(mt::Vector3(0, 2, 0), &tank);       // two units above the tank, in the tank's axes
///     turret.Transform(mt::ToMatrixAf(mt::MatrixRotateY(0.1f)), &turret);   // turn in place about world y
///
/// Every setter ends with the change pass of `mt::BaseFrame`. Relative forms go through the inverse of `rel`'s
/// world matrix (and the parent's), as the routine table computes it for a singular matrix.
namespace mt {

class ZURTL_API MTFrame : public BaseFrame {
public:
    /// A root with an identity local matrix; with `parent` it becomes the parent's first child, and with `matrix`
    /// then takes that matrix relative to the parent.
    explicit MTFrame(BaseFrame* parent = nullptr, const Matrix4* matrix = nullptr);
    ~MTFrame() override;

    MatrixAf* GetMatrix(MatrixAf* out, const BaseFrame* rel) const override;
    [[nodiscard]] const MatrixAf& GetWorldMatrix() const override;
    using BaseFrame::GetMatrix;

    /// The frame's matrix relative to `rel` becomes m.
    void SetMatrix(const MatrixAf& m, const BaseFrame* rel);
    /// The first three columns of m (its fourth is ignored).
    void SetMatrix(const Matrix4& m, const BaseFrame* rel);
    /// Applies m after the frame's matrix relative to `rel`, in rel's axes. Relative to the frame itself, m's
    /// rotation turns the frame about its own origin along the world axes and m's translation moves it in world axes.
    void Transform(const MatrixAf& m, const BaseFrame* rel);
    void Transform(const Matrix4& m, const BaseFrame* rel);
    /// The position relative to `rel` becomes p, or moves by d.
    void SetPos(const Vector3& p, const BaseFrame* rel);
    void AddPos(const Vector3& d, const BaseFrame* rel);
    /// The axes relative to `rel` keep their directions and get exactly the lengths of s.
    void SetScale(const Vector3& s, const BaseFrame* rel);
    /// Scales the matrix relative to `rel` along rel's axes, the position included.
    void Scaling(const Vector3& s, const BaseFrame* rel);

private:
    /// Caches `world`, derives the local matrix from it and runs the change pass.
    void PlaceWorld(const MatrixAf& world);

    MatrixAf m_local = MatrixAf::ms_identity;
};

} // namespace mt
