#pragma once

#include <zurtl/core/events/event_generator.h>
#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/export.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/vector.h>

#include <cstdint>

/// Trees of affine transforms with cached world matrices and change events.
///
///     mt::MTFrame body, arm(&body, nullptr);
///     body.SetPos(mt::Vector3(0, 0, 5), nullptr);          // moves arm too
///     const mt::MatrixAf& world = arm.GetWorldMatrix();    // refreshed here, once
///
/// Matrices are read through their Matrix4 form (row vectors; a × b applies a first); see <zurtl/math/matrix.h>.
/// A frame's world matrix is its local matrix times its parent's world matrix, kept until a change reaches the
/// frame. Every change (a new matrix, a new link) runs `NotifyChanged` on the frame whose world moved.
///
/// Frames do not own each other: destroying a frame makes its children roots that keep their local matrices. A
/// frame put under itself or one of its descendants stays where it is. One thread at a time; subscribers are called on
/// the thread that changes the frame.
namespace mt {

/// The event of a frame change. It carries nothing: receivers learn that some world matrix may have moved.
struct EvtBaseFrameChanged {};

class ZURTL_API BaseFrame : public event_generator {
public:
    BaseFrame() = default;
    BaseFrame(const BaseFrame&) = delete;
    BaseFrame& operator=(const BaseFrame&) = delete;
    /// The children become roots (each gets its change pass), then the frame leaves its parent. Subscribers still
    /// attached are left in no list, uncalled.
    virtual ~BaseFrame();

    /// The frame's matrix relative to `rel`: null is the world, the parent gives the local matrix, the frame itself
    /// identity, any other frame own world × inverse(rel's world). Returns out.
    virtual MatrixAf* GetMatrix(MatrixAf* out, const BaseFrame* rel) const = 0;
    /// The root's looped flag: a child answers what its parent answers.
    [[nodiscard]] virtual bool GetLooped() const;
    /// The world matrix, recomputed (with the parents' on the way up) only when a change has reached the frame.
    [[nodiscard]] virtual const MatrixAf& GetWorldMatrix() const = 0;

    [[nodiscard]] BaseFrame* GetParent() const { return m_parent; }
    /// The children run from the first child through the next-sibling links; the newest child stands first.
    [[nodiscard]] BaseFrame* GetFirstChild() const { return m_firstChild; }
    [[nodiscard]] BaseFrame* GetNextSibling() const { return m_next; }
    [[nodiscard]] BaseFrame* GetPrevSibling() const { return m_prev; }

    /// Makes `child` this frame's first child, taking it from any parent it had (this one too). Nothing happens when
    /// `child` is this frame or one of its ancestors: the tree would become a loop.
    void AddChild(BaseFrame* child);
    /// Takes `child` from whatever parent it has; the frame called is not consulted.
    void DelChild(BaseFrame* child);
    /// Takes this frame from its parent.
    void DelFromChildren();

    /// The Matrix4 form of `GetMatrix(rel)`; returns out.
    Matrix4* GetMatrix(Matrix4* out, const BaseFrame* rel) const;
    /// The translation of `GetMatrix(rel)`; returns out.
    Vector3* GetPos(Vector3* out, const BaseFrame* rel) const;
    /// The lengths of the three axes of `GetMatrix(rel)`; returns out.
    Vector3* GetScale(Vector3* out, const BaseFrame* rel) const;

    /// The change pass: clears the cached world matrices of the frame and its whole subtree. Every descendant's
    /// attached subscribers hear it once, depth first (a child, then its subtree, then the next sibling); the
    /// frame's own attached subscribers do not. The process-wide subscribers hear it once for this frame and once
    /// more for every descendant that has children, the deeper ones first.
    void NotifyChanged();

protected:
    /// `local` × the parent's world matrix (or `local` itself for a root), cached until the next change.
    [[nodiscard]] const MatrixAf& WorldFrom(const MatrixAf& local) const;
    /// `GetMatrix` of a frame whose local matrix is `local`.
    MatrixAf* MatrixFrom(const MatrixAf& local, MatrixAf* out, const BaseFrame* rel) const;

    mutable MatrixAf m_world = MatrixAf::ms_identity;
    BaseFrame* m_next = nullptr;
    BaseFrame* m_prev = nullptr;
    BaseFrame* m_firstChild = nullptr;
    BaseFrame* m_parent = nullptr;
    /// The cached world matrix is current only while this is not 0.
    mutable std::int32_t m_worldValid = 0;
    bool m_looped = false;

private:
    /// Takes the frame out of its parent's children and runs its change pass.
    void Unlink();
    static void SendToEveryone();
};

} // namespace mt

// The library's own instantiation, so that its list head cache is one exported symbol.
extern template class ZURTL_API self_linking<subscriber<mt::EvtBaseFrameChanged>, a_linking>;
extern template class ZURTL_API subscriber<mt::EvtBaseFrameChanged>;
