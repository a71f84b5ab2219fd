#include <zurtl/math/linear/light_functions.h>

#include <cmath>

namespace mt {

Vector3 GetAttenuationFromRange(float range, float k) {
    return {1.0f, (5 * k - 1) / (range * k), -2 * (3 * k - 1) / (range * range * k)};
}

Vector3* GetAttenuationFromRange(Vector3* out, float range, float k) {
    *out = GetAttenuationFromRange(range, k);
    return out;
}

float GetRangeFromAttenuation(const Vector3& attenuation, float defaultRange, float k) {
    const float e = attenuation.x - 1 / k;
    const float m = attenuation.y / 2;
    const float c2 = attenuation.z;
    float d;
    if (c2 != 0) {
        const float disc = m * m - e * c2;
        if (disc < 0) return defaultRange;
        // The root where the intensity falls through k, as it does at the range of every curve with c2 ≥ 0. A curve
        // made for k above 3/7 peaks (c2 < 0) and falls through k a first time short of its range, then comes back
        // through it at the range: there the other root is the one that gives the range back.
        const bool throughThePeak = c2 < 0 && 7 * k > 3;
        d = ((throughThePeak ? -std::sqrt(disc) : std::sqrt(disc)) - m) / c2;
    } else {
        if (m == 0) return defaultRange;
        d = -e / attenuation.y;
    }
    return d > 0 ? d : defaultRange;
}

Vector3* Vec3Perpendicular(Vector3* out, const Vector3* v) {
    const float ax = std::fabs(v->x), ay = std::fabs(v->y), az = std::fabs(v->z);
    Vector3 axis = ax <= ay ? Vector3::x1y0z0 : Vector3::x0y1z0;
    if (az < (ax <= ay ? ax : ay)) axis = Vector3::x0y0z1;
    *out = Cross(axis, *v).Normalized();
    return out;
}

} // namespace mt
