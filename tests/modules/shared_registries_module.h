#pragma once

// What the host and the module that shares its registries agree on: the event that the module hears, the names it
// registers under, and its entry points.

/// Sent by the host; the module's subscriber adds `amount` to `*heard`, so the host sees the call without calling
/// into the module.
struct ModuleProbeEvent {
    int* heard;
    int amount;
};

namespace shared_module {

inline constexpr const char* kVariable = "mod_shared_level";
inline constexpr const char* kVariableDefault = "3";
inline constexpr const char* kClass = "ModuleLamp";
inline constexpr const char* kLibrary = "shared_module";
inline constexpr const char* kFunction = "ModuleTwice";
/// Registered with a plain call while the module loads, as most commands are; it prints kCommandReply.
inline constexpr const char* kCommand = "mod_shared_greet";
inline constexpr const char* kCommandReply = "greetings from the module";

/// `const char* SharedModuleVariableText()`: the text that the module's handle of the variable holds.
inline constexpr const char* kVariableTextEntry = "SharedModuleVariableText";
using VariableTextEntry = const char* (*)();

} // namespace shared_module
