#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/matrix.h>

/// A modificator turns a time in milliseconds into an affine matrix, the local matrix of an animated frame
/// (`mt::AnimFrame`), and tells whether its animation has run out at that time.
///
///     class Spin : public mt::MTModificator {
///         mt::MTMResult GetTransform(mt::MatrixAf* out, unsigned time) const override {
///             *out = mt::ToMatrixAf(mt::MatrixRotateY(time * 0.001f));
///             return mt::kMTMGoesOn;
///         }
///     };
///
/// Frames do not own their modificators. One thread at a time.
namespace mt {

enum MTMResult {
    /// The animation goes on, or has no end.
    kMTMGoesOn = 0,
    /// The animation has run out at that time.
    kMTMRunOut = 1,
};

class ZURTL_API MTModificator {
public:
    MTModificator() = default;
    MTModificator(const MTModificator&) = default;
    MTModificator& operator=(const MTModificator&) = default;
    virtual ~MTModificator();

    /// Identity, going on for ever.
    virtual MTMResult GetTransform(MatrixAf* out, unsigned time) const;

    /// A flag for the host's bookkeeping; the library's modificators answer the same whatever it holds.
    [[nodiscard]] bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    bool m_active = true;
};

} // namespace mt
