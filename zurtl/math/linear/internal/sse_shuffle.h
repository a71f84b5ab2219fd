#pragma once

#include <xmmintrin.h>

// The lanes of an SSE shuffle written in reading order: lane 0 of the result first. _MM_SHUFFLE takes them the
// other way round, which is easy to misread.
#define ZURTL_SHUFFLE(lane0, lane1, lane2, lane3) _MM_SHUFFLE(lane3, lane2, lane1, lane0)
