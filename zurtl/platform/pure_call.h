#pragma once

namespace platform {

/// What runs when a pure virtual function is called, anywhere in the process: the call of an abstract class's
/// function while its object is being made or destroyed. It must not return.
using PureCallHandler = void (*)();

/// Installs `handler`; null goes back to ending the process with the standard "pure virtual method called".
/// Call it from one thread, while no other thread may make such a call.
void SetPureCallHandler(PureCallHandler handler);

} // namespace platform
