#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/frames/anim_frame.h>
#include <zurtl/math/frames/key_tracks.h>
#include <zurtl/math/frames/named_frame.h>
#include <zurtl/math/vector.h>

#include <cstdint>
#include <vector>

class ZuChunkNode;

/// Animates one named frame: with key tracks read from chunk nodes, moving between named positions along them or
/// looping over their whole length, or with a motion of constant acceleration.
///
///     fpp<mt::ZuFrameController> door(new mt::ZuFrameController("door", frame));
///     door->ParseAnimation(node->findNode("animation"));
///     door->ParsePositions(node->findNode("positions"));   // goes to the first position at once
///     door->GoToPosition("open", false);
///     door->Update(16);                                      // each tick runs toward "open"
///
/// Times in chunks are seconds, made milliseconds in single precision (0.7 gives 700). The controller puts one of
/// its two modificators in place of the frame's; destroying it gives the frame its own modificator back (and only
/// when one of its own drives the frame: a copy driving nothing leaves its original alone). It holds its frame, which
/// must not be empty, by a counted pointer. One thread at a time.
namespace mt {

class ZURTL_API ZuFrameController : public Resource {
public:
    /// A named place along the key tracks; the time is in seconds.
    struct Position {
        com::zustring name;
        float time;
    };

    /// Motion from the origin with constant linear and angular acceleration; it never runs out.
    class ZURTL_API ModMotion : public MTModificator {
    public:
        MTMResult GetTransform(MatrixAf* out, unsigned time) const override;

        Vector3 m_velocity{0, 0, 0};
        Vector3 m_acceleration{0, 0, 0};
        /// Roll, pitch and yaw (the memory order of `mt::Angles`), in degrees per second and per second squared.
        Vector3 m_angularVelocity{0, 0, 0};
        Vector3 m_angularAcceleration{0, 0, 0};
    };

    /// The frame's modificator stays as it is until a track is read or a motion set.
    ZuFrameController(const com::zustring& name, const fpp<ZuFrame>& frame);
    /// The same frame and copies of everything else; the frame keeps its modificator.
    ZuFrameController(const ZuFrameController& other);
    /// Takes over `other`'s frame and copies of everything else. When the frame changes, the old one gets its own
    /// modificator back in place of the one this controller put there.
    ZuFrameController& operator=(const ZuFrameController& other);
    ~ZuFrameController() override;

    [[nodiscard]] com::zustring GetName() const { return m_name; }
    /// The name of the last position gone to.
    [[nodiscard]] const com::zustring& GetPosition() const { return m_position; }
    [[nodiscard]] std::vector<Position>& GetListPosition() { return m_positions; }
    [[nodiscard]] const std::vector<Position>& GetListPosition() const { return m_positions; }
    /// The animated frame's world matrix.
    [[nodiscard]] const MatrixAf& GetTransform() const;

    /// Reads tracks (children of browse type "FRAME_POS_KEY", "FRAME_ROT_KEY" or "FRAME_SCL_KEY") and drives the
    /// frame with them. A key whose time is negative or text is skipped with a warning. 0, or `rtl::kFail` at the first
    /// missing item, keeping the keys read before it and leaving the frame's modificator alone.
    rtl::Status ParseAnimation(const ZuChunkNode* node);
    /// Reads the optional keys "poskey", "rotkey" and "sclkey" over fresh default first keys, adds the positions
    /// "start" and "end", drives the frame with the tracks and sends it to the first position.
    rtl::Status ParsePlaceAnimation(const ZuChunkNode* node);
    /// Each child is a position: its name, and its item "time". Then sends the frame to the first position.
    rtl::Status ParsePositions(const ZuChunkNode* node);

    /// Makes the named position the target, and with `now` moves the frame there. `rtl::kFail` with a warning for a
    /// name the controller does not hold.
    rtl::Status GoToPosition(const com::zustring& name, bool now);
    /// Sets the frame's time to `t` milliseconds (not seconds, unlike positions); the target stays.
    void GoToTime(float t);
    /// Runs the frame's time `dt` milliseconds: looping over the tracks' duration, or else toward the target
    /// without passing it. A time that runs backwards (a negative dt) moves nothing toward the target.
    void Update(int dt);
    void SetLooped(bool looped) { m_looped = looped; }
    /// True once the frame's time is the target's.
    [[nodiscard]] bool IsInPosition() const;
    /// Forgets the positions and puts the tracks back to their default keys; the target and duration stay.
    void ClearPosition();
    /// Drives the frame with a motion of these velocities and accelerations, from the frame's current time.
    void SetMotion(const Vector3& velocity, const Vector3& acceleration, const Vector3& angularVelocity,
                   const Vector3& angularAcceleration);
    /// Sets the active flag of both modificators.
    void Active(bool on);
    /// Not supported: `rtl::kFail`, changing nothing.
    rtl::Status TurnBack();

private:
    rtl::Status AddPosition(const com::zustring& name, float time);
    void InitAnimFramePtr();
    /// True when the frame is driven by one of this controller's modificators.
    [[nodiscard]] bool DrivesFrame() const;

    com::zustring m_name;
    fpp<ZuFrame> m_frame;
    AnimFrame* m_animFrame = nullptr;
    MTContainer m_tracks;
    std::vector<Position> m_positions;
    com::zustring m_position;
    std::uint32_t m_target = 0;
    bool m_looped = false;
    std::uint32_t m_duration = 0;
    ModMotion m_motion;
};

} // namespace mt
