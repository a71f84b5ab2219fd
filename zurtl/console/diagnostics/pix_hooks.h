#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>

/// Hooks through which code marks events for a graphics profiler that the host links. The library only keeps the
/// functions; each starts as one that does nothing, so code may call them whether or not a host set them.
///
///     rtl::PIX_InitBeginEventFunc(&MyProfilerBegin);
///     rtl::PIX_BeginEvent("shadows"); ...; rtl::PIX_EndEvent();
///
/// Set them before other threads call them.
namespace rtl {

using PIXEventFunc = void (*)(const com::zustring& name);
using PIXEndEventFunc = void (*)();

extern ZURTL_API PIXEventFunc PIX_BeginEvent;
extern ZURTL_API PIXEndEventFunc PIX_EndEvent;
extern ZURTL_API PIXEventFunc PIX_SetMarker;

/// Each stores its function; null stores the one that does nothing.
ZURTL_API void PIX_InitBeginEventFunc(PIXEventFunc function);
ZURTL_API void PIX_InitEndEventFunc(PIXEndEventFunc function);
ZURTL_API void PIX_InitSetMarkerFunc(PIXEventFunc function);

} // namespace rtl
