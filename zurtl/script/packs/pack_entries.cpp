/*
 * Anchors the entry classes' virtual destructors here; all are defaulted, so destroying an entry
 * frees nothing it points to.
 */
#include <zurtl/script/packs/pack_entries.h>

namespace pk {

InternalArrayEntry::~InternalArrayEntry() = default;
EmbeddedObjectEntry::~EmbeddedObjectEntry() = default;
EmbeddedVectorEntry::~EmbeddedVectorEntry() = default;
PackReferenceEntry::~PackReferenceEntry() = default;
CustomDataEntry::~CustomDataEntry() = default;
PackHooksEntry::~PackHooksEntry() = default;

} // namespace pk
