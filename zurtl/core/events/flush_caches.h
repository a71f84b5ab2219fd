#pragma once

#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/export.h>

/// Asks every cache to give up what it holds. Sent by the console's cache-flush command; caches receive it by deriving
/// from `subscriber<APP_EVT_FLUSH_CACHES>`.
struct APP_EVT_FLUSH_CACHES {};

// The library's own instantiation, so that its list head cache is one exported symbol.
extern template class ZURTL_API self_linking<subscriber<APP_EVT_FLUSH_CACHES>, a_linking>;
extern template class ZURTL_API subscriber<APP_EVT_FLUSH_CACHES>;
