/*
 * Supplies the default modificator: an identity matrix whatever the time, without an end.
 */
#include <zurtl/math/frames/modificator.h>

namespace mt {

MTModificator::~MTModificator() = default;

MTMResult MTModificator::GetTransform(MatrixAf* out, unsigned /*time*/) const {
    *out = MatrixAf::ms_identity;
    return kMTMGoesOn;
}

} // namespace mt
