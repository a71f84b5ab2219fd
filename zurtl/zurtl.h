#pragma once

// Every public header of the library.

#include <zurtl/core/application_data.h>
#include <zurtl/core/crash/crash_handler.h>
#include <zurtl/core/crash/fault_description.h>
#include <zurtl/core/crash/fault_record.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/alloc_logger.h>
#include <zurtl/core/memory/allocator.h>
#include <zurtl/core/memory/heap.h>
#include <zurtl/core/memory/hunk_manager.h>
#include <zurtl/core/memory/mem_manager.h>
#include <zurtl/core/memory/memory_pool.h>
#include <zurtl/core/memory/memory_vault.h>
#include <zurtl/core/numeric_cast.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/status.h>
#include <zurtl/core/text/case_compare.h>
#include <zurtl/core/text/case_tables.h>
#include <zurtl/core/text/color_codes.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/number_text.h>
#include <zurtl/core/text/output.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/core/text/text_utils.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/text/zustring_allocator.h>
#include <zurtl/math/math_types.h>
