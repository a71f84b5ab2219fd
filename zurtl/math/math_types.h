#pragma once

/// The math value types, in one include.

#include <zurtl/math/angles.h>
#include <zurtl/math/color.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/quaternion.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>
