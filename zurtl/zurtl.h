#pragma once

// Every public header of the library.

#include <zurtl/core/application_data.h>
#include <zurtl/core/events/flush_caches.h>
#include <zurtl/core/events/self_linking.h>
#include <zurtl/core/events/subscriber.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/hierarchy/hierarchy.h>
#include <zurtl/core/hierarchy/hierarchy_hosts.h>
#include <zurtl/core/hierarchy/sequence.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/named_memory.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/text/zustring_allocator.h>
#include <zurtl/core/threads/sync_objects.h>
#include <zurtl/data/parsers/parser.h>
#include <zurtl/files/file_name.h>
#include <zurtl/math/math_types.h>
