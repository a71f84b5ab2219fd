/*
 * Keeps three replaceable function pointers, which callers invoke directly without a null check.
 */
#include <zurtl/console/diagnostics/pix_hooks.h>

namespace rtl {
namespace {

void IgnoreEvent(const com::zustring&) {}
void IgnoreEnd() {}

} // namespace

// Constant initialisation: the hooks are callable even while other files' static objects are being
// constructed.
PIXEventFunc PIX_BeginEvent = IgnoreEvent;
PIXEndEventFunc PIX_EndEvent = IgnoreEnd;
PIXEventFunc PIX_SetMarker = IgnoreEvent;

void PIX_InitBeginEventFunc(PIXEventFunc function) { PIX_BeginEvent = function ? function : IgnoreEvent; }
void PIX_InitEndEventFunc(PIXEndEventFunc function) { PIX_EndEvent = function ? function : IgnoreEnd; }
void PIX_InitSetMarkerFunc(PIXEventFunc function) { PIX_SetMarker = function ? function : IgnoreEvent; }

} // namespace rtl
