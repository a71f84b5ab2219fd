/*
 * Drives an animated frame either through key tracks read from chunks or through a motion computed
 * from velocities and accelerations. Parsing fills the tracks and the named positions, then points
 * the frame's modificator at a member of this controller, which is why the destructor and the
 * assignment have to release a frame they still drive. From then on the frame follows its time:
 * GoToPosition picks a target, and Update walks towards it or, when looped, goes round the
 * duration. Times are seconds in chunks and positions, but milliseconds in the frame, the tracks
 * and the target.
 */
#include <zurtl/math/frames/frame_controller.h>

#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/data/chunk/typed_values.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>

#include <algorithm>
#include <cstdlib>

namespace mt {
namespace {

using ValueNames = const char* const[3];
constexpr ValueNames kAxes = {"x", "y", "z"};
// ReadKey fills its values in this order, so values[0] is the yaw and values[2] the roll; the
// rotation entry of kTrackKinds turns them round for Angles.
constexpr ValueNames kTurns = {"yaw", "pitch", "roll"};

constexpr float kMillisecondsPerSecond = 1000.0f;
constexpr double kSecondsPerMillisecond = 0.001;

// Chunk times are seconds. The product stays in single precision, where 0.7 s is exactly 700 ms; a negative or
// unreadable position time counts as 0.
std::uint32_t ToMilliseconds(float seconds) {
    const float milliseconds = seconds * kMillisecondsPerSecond;
    return rtl::ClampedCast<std::uint32_t>(milliseconds);
}

// A skipped key lets the parse go on with the next one, while a failed key ends the whole parse.
enum class KeyRead { kAdded, kSkipped, kFailed };

// The three values of a key and its "time"; the first missing item fails, after the reading's warning. A key time
// must be a number of seconds from 0 on: a negative one, or text, which reads as 0, would land on the track's first
// key and replace it, so such a key is skipped.
KeyRead ReadKey(const ZuChunkNode* key, ValueNames& names, float values[3], float& seconds) {
    for (int i = 0; i < 3; ++i)
        if (rtl::Read(key, names[i], values[i]) != rtl::kOk) return KeyRead::kFailed;
    if (key->findItem("time")->GetType() == ZuChunkItemType::kString) return KeyRead::kSkipped;
    if (rtl::Read(key, "time", seconds) != rtl::kOk) return KeyRead::kFailed;
    // NaN fails this comparison too, so it is skipped like a negative time.
    return seconds >= 0 ? KeyRead::kAdded : KeyRead::kSkipped;
}

// One kind of key track: how chunks name it, the values its keys hold, and which track takes them.
struct TrackKind {
    // Matched against a track node's type by ParseAnimation, without regard to case.
    const char* browseType;
    // The name of the child node that ParsePlaceAnimation looks up; that node is itself the one
    // key of its kind.
    const char* placeKey;
    ValueNames& names;
    void (*add)(MTContainer& tracks, std::uint32_t time, const float values[3]);
};

const TrackKind kTrackKinds[] = {
    {"FRAME_POS_KEY", "poskey", kAxes,
     [](MTContainer& tracks, std::uint32_t time, const float v[3]) {
         tracks.AddKeyPosition(time, Vector3(v[0], v[1], v[2]));
     }},
    {"FRAME_ROT_KEY", "rotkey", kTurns,
     [](MTContainer& tracks, std::uint32_t time, const float v[3]) {
         tracks.AddKeyRotation(time, Angles(v[2], v[1], v[0])); // read as yaw, pitch, roll
     }},
    {"FRAME_SCL_KEY", "sclkey", kAxes,
     [](MTContainer& tracks, std::uint32_t time, const float v[3]) {
         tracks.AddKeyScaling(time, Vector3(v[0], v[1], v[2]));
     }},
};

// Reads one key into the tracks; its time in seconds goes to `seconds`. A key with an unusable time is skipped with
// a warning that names the controller and the key.
KeyRead AddKey(const ZuChunkNode* key, const TrackKind& kind, MTContainer& tracks, float& seconds,
               const com::zustring& controller) {
    float values[3];
    const KeyRead read = ReadKey(key, kind.names, values, seconds);
    if (read == KeyRead::kFailed) return read;
    if (read == KeyRead::kSkipped) {
        *rtl::g_pWarning << "FrameController: '" << controller << "' - key '" << key->GetName()
                         << "' has no time from 0 on, skipped" << endl;
        return KeyRead::kSkipped;
    }
    kind.add(tracks, ToMilliseconds(seconds), values);
    return KeyRead::kAdded;
}

// Reads every key below a track node; the duration grows to the latest key.
rtl::Status ReadTrack(const ZuChunkNode* node, const TrackKind& kind, MTContainer& tracks, std::uint32_t& duration,
                      const com::zustring& controller) {
    for (const ZuChunkNode* key = node->GetFirstChild(); !key->IsPlaceholder(); key = key->GetNext()) {
        float seconds;
        const KeyRead read = AddKey(key, kind, tracks, seconds, controller);
        // Keys added before the failing one stay in the tracks.
        if (read == KeyRead::kFailed) return rtl::kFail;
        // The time is certain to be set only for an added key: a text time is skipped before
        // anything is written to it.
        if (read == KeyRead::kAdded) duration = std::max(duration, ToMilliseconds(seconds));
    }
    return rtl::kOk;
}

bool SameName(const com::zustring& a, const char* b) { return com::stricmp(a.c_str(), b) == 0; }

} // namespace

// The result depends on the time alone and adds nothing up between calls, so going back in time
// retraces the path. With a velocity of 2 and an acceleration of 4, 3000 ms gives t = 3 and half =
// 4.5, hence 6 + 18 = 24. It never reports a run-out, so the frame's handler hears no kRunOut from
// it.
MTMResult ZuFrameController::ModMotion::GetTransform(MatrixAf* out, unsigned time) const {
    const float t = static_cast<float>(time * kSecondsPerMillisecond);
    const float half = 0.5f * t * t;
    const Vector3 position = m_velocity * t + m_acceleration * half;
    const Vector3 turn = m_angularVelocity * t + m_angularAcceleration * half;
    Matrix4 m = MatrixRotate(Angles(turn.x, turn.y, turn.z));
    // The translation is written into the finished rotation, so the turn does not swing the
    // position round the origin.
    m.m41 = position.x, m.m42 = position.y, m.m43 = position.z;
    *out = ToMatrixAf(m);
    return kMTMGoesOn;
}

ZuFrameController::ZuFrameController(const com::zustring& name, const fpp<ZuFrame>& frame)
    : m_name(name), m_frame(frame) {
    InitAnimFramePtr();
}

// The copy refers to the same frame, but the frame goes on reading the source's tracks or motion.
// DrivesFrame is therefore false for the copy until it attaches its own by parsing or by
// SetMotion.
ZuFrameController::ZuFrameController(const ZuFrameController& other) = default;

ZuFrameController& ZuFrameController::operator=(const ZuFrameController& other) {
    if (this == &other) return *this;
    // The old frame would keep pointing into this controller, which no longer answers for it.
    if (m_animFrame != other.m_animFrame && DrivesFrame()) m_frame->UseOwnModificator();
    // The members are replaced only now because the release above needs the old frame. When both
    // controllers share a frame that this one drives, it stays attached and follows the values
    // assigned here.
    m_name = other.m_name;
    m_frame = other.m_frame;
    m_animFrame = other.m_animFrame;
    m_tracks = other.m_tracks;
    m_positions = other.m_positions;
    m_position = other.m_position;
    m_target = other.m_target;
    m_looped = other.m_looped;
    m_duration = other.m_duration;
    m_motion = other.m_motion;
    return *this;
}

// The frame is placed by its own values again: without them it would stay at its parent's origin for good.
ZuFrameController::~ZuFrameController() {
    if (DrivesFrame()) m_frame->UseOwnModificator();
}

// Holding the frame's pointer is not enough: another controller may have attached itself since,
// and releasing the frame then would cut that one off.
bool ZuFrameController::DrivesFrame() const {
    if (!m_animFrame) return false;
    const MTModificator* driving = m_animFrame->GetUsingModificator();
    return driving == &m_tracks || driving == &m_motion;
}

// Looks the frame up only while the pointer is null, so the parsers can call it again. A base
// frame of another kind leaves it null; keys and positions are still read then, but no time moves.
void ZuFrameController::InitAnimFramePtr() {
    if (!m_animFrame && m_frame) m_animFrame = dynamic_cast<AnimFrame*>(m_frame->GetBaseFrame());
}

const MatrixAf& ZuFrameController::GetTransform() const {
    return m_animFrame ? m_animFrame->GetWorldMatrix() : MatrixAf::ms_identity;
}

rtl::Status ZuFrameController::ParseAnimation(const ZuChunkNode* node) {
    for (const ZuChunkNode* track = node->GetFirstChild(); !track->IsPlaceholder(); track = track->GetNext()) {
        const auto kind = std::find_if(std::begin(kTrackKinds), std::end(kTrackKinds), [&](const TrackKind& k) {
            return SameName(track->GetBrowsType(), k.browseType);
        });
        if (kind == std::end(kTrackKinds)) {
            *rtl::g_pWarning << "Unknown anim track type: \"" << track->GetBrowsType() << "\"" << endl;
            continue;
        }
        if (const rtl::Status status = ReadTrack(track, *kind, m_tracks, m_duration, m_name); status != rtl::kOk)
            return status;
    }
    // Reached only when every known track was read. A failure above leaves the frame with the
    // modificator it had.
    InitAnimFramePtr();
    if (m_animFrame) m_animFrame->SetUsingModificator(&m_tracks);
    return rtl::kOk;
}

rtl::Status ZuFrameController::ParsePlaceAnimation(const ZuChunkNode* node) {
    // These keys are the neutral pose at time 0: no offset, no turn, full size. A place key for
    // one kind thus starts from it, and a kind without a key stays neutral.
    m_tracks.AddKeyPosition(0, Vector3(0, 0, 0));
    m_tracks.AddKeyRotation(0, Angles(0, 0, 0));
    m_tracks.AddKeyScaling(0, Vector3(1, 1, 1));
    static_cast<void>(AddPosition("start", 0));
    if (node && !node->IsPlaceholder()) {
        float end = 0;
        for (const TrackKind& kind : kTrackKinds) {
            const ZuChunkNode* key = node->findNode(kind.placeKey);
            if (key->IsPlaceholder()) continue;
            float seconds;
            const KeyRead read = AddKey(key, kind, m_tracks, seconds, m_name);
            if (read == KeyRead::kFailed) return rtl::kFail;
            if (read == KeyRead::kAdded) end = std::max(end, seconds);
        }
        // With a position key at 2 s and a scale key at 3 s, "end" lies at 3. If no key was added,
        // the time is still 0 and AddPosition refuses it with a warning, since "start" already
        // holds that time.
        static_cast<void>(AddPosition("end", end));
    }
    InitAnimFramePtr();
    if (m_animFrame) m_animFrame->SetUsingModificator(&m_tracks);
    // Attaching a modificator recomputes nothing; this jump is what makes the frame take its first
    // matrix from the tracks.
    if (!m_positions.empty()) static_cast<void>(GoToPosition(m_positions.front().name, true));
    return rtl::kOk;
}

rtl::Status ZuFrameController::ParsePositions(const ZuChunkNode* node) {
    for (const ZuChunkNode* child = node->GetFirstChild(); !child->IsPlaceholder(); child = child->GetNext()) {
        float seconds;
        if (rtl::Read(child, "time", seconds) != rtl::kOk) return rtl::kFail;
        // A refused duplicate is dropped after its warning and does not fail the parse.
        static_cast<void>(AddPosition(child->GetName(), seconds));
    }
    if (!m_positions.empty()) static_cast<void>(GoToPosition(m_positions.front().name, true));
    return rtl::kOk;
}

rtl::Status ZuFrameController::AddPosition(const com::zustring& name, float time) {
    for (const Position& position : m_positions) {
        if (SameName(position.name, name.c_str())) {
            *rtl::g_pWarning << "Frame: '" << m_name << "' - duplication of position: '" << name << "'" << endl;
            return rtl::kFail;
        }
        // Compared exactly and in seconds: 1 and 1.0001 are both accepted, though both become 1000
        // ms as targets.
        if (position.time == time) {
            *rtl::g_pWarning << "Frame: '" << m_name << "' - positions: '" << position.name << "' and '" << name
                             << "' have the same time value: " << time << endl;
            return rtl::kFail;
        }
    }
    m_positions.push_back({name, time});
    return rtl::kOk;
}

rtl::Status ZuFrameController::GoToPosition(const com::zustring& name, bool now) {
    const auto found = std::find_if(m_positions.begin(), m_positions.end(),
                                    [&](const Position& position) { return SameName(position.name, name.c_str()); });
    if (found == m_positions.end()) {
        *rtl::g_pWarning << "FrameController: '" << m_name << "' - failed to go to position: '" << name
                         << "', bad position name!" << endl;
        return rtl::kFail;
    }
    // Keeps the spelling of the list, which may differ in case from the name asked for.
    m_position = found->name;
    m_target = ToMilliseconds(found->time);
    // Without `now` only the target changes, and later calls of Update walk the frame there.
    if (now && m_animFrame) m_animFrame->SetTime(m_target);
    return rtl::kOk;
}

// Takes milliseconds, unlike the position times, and leaves the target alone: without looping, the
// next Update with a positive step heads back towards that target.
void ZuFrameController::GoToTime(float t) {
    if (m_animFrame) m_animFrame->SetTime(rtl::ClampedCast<std::uint32_t>(t));
}

void ZuFrameController::Update(int dt) {
    if (dt == 0 || !m_animFrame) return;
    const std::int64_t time = m_animFrame->GetTime();
    if (m_looped) {
        if (m_duration == 0) return;
        // Signed, so that a step back from near the start wraps to near the end.
        std::int64_t looped = (time + dt) % m_duration;
        if (looped < 0) looped += m_duration;
        m_animFrame->SetTime(static_cast<std::uint32_t>(looped));
        return;
    }
    // Without looping, the direction comes from the target and `dt` gives only the size of the
    // step, so a negative one is ignored.
    if (dt < 0) return;
    const std::int64_t remaining = std::int64_t{m_target} - time;
    if (remaining == 0) return;
    // The cap makes the walk land exactly on the target, which IsInPosition tests by equality.
    // With the target at 1000, a `dt` of 80 moves 950 by 50 and 1200 by -80.
    const std::int64_t step = std::min<std::int64_t>(dt, std::abs(remaining));
    m_animFrame->UpdateTime(static_cast<int>(remaining < 0 ? -step : step));
}

bool ZuFrameController::IsInPosition() const { return m_animFrame && m_target == m_animFrame->GetTime(); }

void ZuFrameController::ClearPosition() {
    // The current position's name, the target and the duration stay as they are, and the frame
    // keeps its last matrix until its time moves.
    m_positions.clear();
    m_tracks.ResetKeys();
}

void ZuFrameController::SetMotion(const Vector3& velocity, const Vector3& acceleration, const Vector3& angularVelocity,
                                  const Vector3& angularAcceleration) {
    m_motion.m_velocity = velocity;
    m_motion.m_acceleration = acceleration;
    m_motion.m_angularVelocity = angularVelocity;
    m_motion.m_angularAcceleration = angularAcceleration;
    // Takes the place of the tracks, which keep their keys. The frame's time is not reset, so the
    // next move evaluates the motion at the time already reached, not from 0.
    if (m_animFrame) m_animFrame->SetUsingModificator(&m_motion);
}

// Both are set, whichever is attached, so the flag still holds after a change between tracks and
// motion.
void ZuFrameController::Active(bool on) {
    m_motion.SetActive(on);
    m_tracks.SetActive(on);
}

rtl::Status ZuFrameController::TurnBack() { return rtl::kFail; }

} // namespace mt
