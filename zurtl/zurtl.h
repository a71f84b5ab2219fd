#pragma once

// Every public header of the library.

#include <zurtl/core/application_data.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/export.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/referenced.h>
#include <zurtl/core/resource.h>
#include <zurtl/core/status.h>
#include <zurtl/core/system/cpu_id.h>
#include <zurtl/core/system/memory_status.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output.h>
#include <zurtl/core/text/output_sinks.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/core/text/zustring_allocator.h>
#include <zurtl/math/curves/catmull_rom.h>
#include <zurtl/math/geometry/classification.h>
#include <zurtl/math/geometry/frustum.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/geometry/polygon.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/linear/angle_window.h>
#include <zurtl/math/linear/camera_functions.h>
#include <zurtl/math/linear/float_exceptions.h>
#include <zurtl/math/linear/light_functions.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>
#include <zurtl/math/linear/projection.h>
#include <zurtl/math/linear/random.h>
#include <zurtl/math/linear/routine_commands.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/linear/vector_functions.h>
#include <zurtl/math/math_exception.h>
#include <zurtl/math/math_types.h>
