#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/frames/anim_frame.h>
#include <zurtl/math/frames/modificator.h>
#include <zurtl/math/vector.h>

class ZuChunkNode;

/// A named, reference-counted frame: an animated frame (`mt::AnimFrame`) placed by a position, a rotation and a
/// scale of its own, under a parent held by a counted pointer.
///
///     fpp<mt::ZuFrame> door = manager.CreateFrame("door");
///     door->SetParent(&manager, "house");
///     if (door->ParseTransform(node) == 0) door->Update();   // the new place shows after Update
///
/// A child holds a reference to its parent; a parent holds none to its children. A frame controller may drive the
/// animated frame with a modificator of its own; the frame's own values then wait until `UseOwnModificator` puts
/// them back, which the controller does as it goes. One thread at a time.
namespace mt {

class ZuFrameManager;

class ZURTL_API ZuFrame : public Resource {
public:
    /// The frame's own modificator: rotates, then scales along the parent's axes, then moves (a non-uniform scale of
    /// a rotated frame shears it).
    class ZURTL_API ModFrame : public MTModificator {
    public:
        /// Always going on; the time is not used.
        MTMResult GetTransform(MatrixAf* out, unsigned time) const override;

        Vector3 m_position{0, 0, 0};
        /// Degrees.
        Angles m_rotation{0, 0, 0};
        Vector3 m_scale{1, 1, 1};
    };

    explicit ZuFrame(const com::zustring& name);
    ZuFrame(const ZuFrame&) = delete;
    ZuFrame& operator=(const ZuFrame&) = delete;
    ~ZuFrame() override;

    /// Stored for the host; the library never calls it.
    virtual void FailureMoving(bool failed);
    [[nodiscard]] bool LastMoveFailed() const { return m_lastMoveFailed; }

    [[nodiscard]] com::zustring GetName() const { return m_name; }
    /// The animated frame (an `mt::AnimFrame`).
    [[nodiscard]] BaseFrame* GetBaseFrame() { return &m_frame; }
    [[nodiscard]] fpp<ZuFrame> GetParent() const { return m_parent; }

    [[nodiscard]] const Vector3& GetPosition() const { return m_mod.m_position; }
    [[nodiscard]] const Angles& GetRotation() const { return m_mod.m_rotation; }
    [[nodiscard]] const Vector3& GetScale() const { return m_mod.m_scale; }

    /// Reads the child nodes "trans" (x, y, z), "rotation" (pitch, yaw, roll, degrees) and "scale" (x, y, z). All or
    /// nothing: 0, or `rtl::kFail` after the reading's warning when a node or item is missing, changing nothing.
    rtl::Status ParseTransform(const ZuChunkNode* node);
    /// Moves by `move`, turns by `turn` and multiplies the scale by `factor`, component by component.
    void ModTransform(const Vector3& move, const Angles& turn, const Vector3& factor);
    /// Recomputes the animated frame at its current time, with its change pass.
    void Update();
    /// The animated frame is placed by this frame's own values again, in place of whatever modificator drove it.
    void UseOwnModificator() { m_frame.SetUsingModificator(&m_mod); }

    /// The frame goes under `parent` as its first child, or becomes a root for an empty pointer. A parent that is
    /// the frame itself or lies below it is refused with a warning, and nothing changes.
    void SetParent(const fpp<ZuFrame>& parent);
    /// The same with the frame of that name; a name no frame has makes this frame a root.
    void SetParent(ZuFrameManager* manager, const com::zustring& name);

private:
    void AddChild(ZuFrame* child);
    void RemoveChild(ZuFrame* child);

    com::zustring m_name;
    AnimFrame m_frame;
    fpp<ZuFrame> m_parent;
    bool m_lastMoveFailed = false;
    ModFrame m_mod;
};

} // namespace mt
