#pragma once

#include <tests/math/math_test_support.h>
#include <zurtl/core/events/subscriber.h>
#include <zurtl/math/frames/base_frame.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>

#include <random>
#include <string>
#include <vector>

namespace zurtl_test {

inline void ExpectNear(const mt::MatrixAf& actual, const mt::MatrixAf& expected, float tolerance) {
    ExpectNear(mt::ToMatrix4(actual), mt::ToMatrix4(expected), tolerance);
}

/// Writes its name into a shared log for every change event it hears.
class ChangeLog : public subscriber<mt::EvtBaseFrameChanged> {
public:
    ChangeLog(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    virtual ~ChangeLog() = default;
    void Receive(const mt::EvtBaseFrameChanged&) override { log_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

/// A well-conditioned affine transform: a scale in [0.5, 2], a rotation and a translation within ±10.
inline mt::Matrix4 RandomTransform(std::mt19937& random) {
    std::uniform_real_distribution<float> angle(-180, 180), scale(0.5f, 2), offset(-10, 10);
    return mt::MatrixDirectTransform(mt::Vector3(offset(random), offset(random), offset(random)),
                                     mt::Angles(angle(random), angle(random), angle(random)),
                                     mt::Vector3(scale(random), scale(random), scale(random)));
}

} // namespace zurtl_test
