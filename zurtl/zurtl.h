#pragma once

// Every public header of the library.

#include <zurtl/core/application_data.h>
#include <zurtl/core/checksum.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/allocator.h>
#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/status.h>
#include <zurtl/core/system/messages.h>
#include <zurtl/core/system/pointer_checks.h>
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/color_codes.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/core/text/output.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/core/text/partial_match.h>
#include <zurtl/core/text/text_utils.h>
#include <zurtl/core/text/value_text.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/text/zustring_allocator.h>
#include <zurtl/core/time/calendar_time.h>
#include <zurtl/core/time/clocks.h>
#include <zurtl/core/time/stopwatch.h>
#include <zurtl/core/variant/xti_variant.h>
#include <zurtl/core/variant/zu_variant.h>
#include <zurtl/data/chunk/chunk_item_type.h>
#include <zurtl/math/math_types.h>
