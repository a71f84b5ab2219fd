/*
 * Emits the flush event's list and sender, declared extern in the header.
 */
#include <zurtl/core/events/flush_caches.h>

template class self_linking<subscriber<APP_EVT_FLUSH_CACHES>, a_linking>;
template class subscriber<APP_EVT_FLUSH_CACHES>;
