// Timers saved in document archives: the join of the core's timers and the script layer's archives.

#include <zurtl/core/time/timer.h>
#include <zurtl/data/chunk/chunk_item.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/script/archive/archive.h>

namespace rtl {

void SerializeTimer(Archive& archive, const com::zustring& name, Timer& timer) {
    ZuChunkNode* node = archive.GetCurrentNode();
    if (!archive.IsStoring()) {
        timer.ReadChunk(node, name);
        return;
    }
    timer.WriteChunk(node, name);
    // The chunk hands back its placeholder for an item it would not make, such as one whose name an item of
    // another type holds already.
    const ZuChunkItem* item = node->findItem(name.c_str());
    if (item->IsPlaceholder() || item->GetType() != ZuChunkItemType::kString)
        throw SerializeException(node, name, SerializeException::kItem, true);
}

} // namespace rtl
