/*
 * Holds keys in time order and turns a time into a matrix by sampling the three tracks separately,
 * then combining the results. Insertion keeps each track sorted with a key at time 0 in front, and
 * sampling relies on both.
 */
#include <zurtl/math/frames/key_tracks.h>

#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>

#include <algorithm>

namespace mt {
namespace {

constexpr MTContainer::Key kZeroKey{0, {0, 0, 0}};
constexpr MTContainer::Key kUnitKey{0, {1, 1, 1}};

void AddKey(MTContainer::Track& track, unsigned time, float a, float b, float c) {
    const MTContainer::Key key{time, {a, b, c}};
    // Overwriting the front key, rather than inserting, keeps exactly one key at time 0.
    if (time == 0) {
        track.front() = key;
        return;
    }
    const auto place = std::lower_bound(track.begin(), track.end(), time,
                                        [](const MTContainer::Key& k, unsigned t) { return k.time < t; });
    if (place != track.end() && place->time == time) return;
    track.insert(place, key);
}

// The track's values at `time` into out; true once the time lies beyond the last key.
bool Sample(const MTContainer::Track& track, unsigned time, float out[3]) {
    const auto next = std::upper_bound(track.begin(), track.end(), time,
                                       [](unsigned t, const MTContainer::Key& k) { return t < k.time; });
    const MTContainer::Key& before = *(next - 1); // the key at time 0 is never above any time
    // The time of the last key itself has not run out yet: with a last key at 1000, 1000 gives
    // false and 1001 gives true, both with that key's values.
    if (before.time == time || next == track.end()) {
        std::copy_n(before.value, 3, out);
        return before.time != time;
    }
    // Here before.time < time < next->time, so neither unsigned difference wraps and the divisor
    // is not zero. Keys at 0 and 1000 sampled at 250 give f = 0.25, so values 0 and 10 blend to
    // 2.5.
    const float f = static_cast<float>(time - before.time) / static_cast<float>(next->time - before.time);
    for (int i = 0; i < 3; ++i) out[i] = (1 - f) * before.value[i] + f * next->value[i];
    return false;
}

} // namespace

MTContainer::MTContainer(unsigned, unsigned, unsigned) { ResetKeys(); }

MTContainer::MTContainer(const MTContainer&) = default;
MTContainer& MTContainer::operator=(const MTContainer&) = default;
MTContainer::~MTContainer() = default;

void MTContainer::ResetKeys() {
    m_position.assign(1, kZeroKey);
    m_rotation.assign(1, kZeroKey);
    m_scaling.assign(1, kUnitKey);
}

void MTContainer::AddKeyPosition(unsigned time, const Vector3& v) { AddKey(m_position, time, v.x, v.y, v.z); }

void MTContainer::AddKeyRotation(unsigned time, const Angles& a) { AddKey(m_rotation, time, a.roll, a.pitch, a.yaw); }

void MTContainer::AddKeyScaling(unsigned time, const Vector3& v) { AddKey(m_scaling, time, v.x, v.y, v.z); }

MTMResult MTContainer::GetTransform(MatrixAf* out, unsigned time) const {
    float position[3], rotation[3], scaling[3];
    const bool positionOut = Sample(m_position, time, position);
    const bool rotationOut = Sample(m_rotation, time, rotation);
    const bool scalingOut = Sample(m_scaling, time, scaling);
    Matrix4 m = MatrixRotate(Angles(rotation[0], rotation[1], rotation[2]));
    float* row = &m.m11;
    // Scaling whole rows puts the scale before the rotation, along the local axes. The step of 4
    // passes over the fourth column.
    for (int axis = 0; axis < 3; ++axis, row += 4)
        for (int j = 0; j < 3; ++j) row[j] *= scaling[axis];
    m.m41 = position[0], m.m42 = position[1], m.m43 = position[2];
    *out = ToMatrixAf(m);
    // A track with only its default key is past its end from 1 ms on, so unused tracks do not hold
    // the animation open.
    return positionOut && rotationOut && scalingOut ? kMTMRunOut : kMTMGoesOn;
}

} // namespace mt
