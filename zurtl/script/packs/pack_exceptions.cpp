/*
 * Defines the pack exceptions' virtual destructors out of line, all of them defaulted.
 */
#include <zurtl/script/packs/pack_exceptions.h>

namespace pk {

Exception::~Exception() = default;
WrongSignature::~WrongSignature() = default;
ClassNotFound::~ClassNotFound() = default;
ClassMetadataChanged::~ClassMetadataChanged() = default;

} // namespace pk
