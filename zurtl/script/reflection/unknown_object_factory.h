#pragma once

#include <zurtl/core/export.h>

/// The base of host factories whose objects come from a module loaded at run time: the module's class tables
/// register while it loads, and one exported function of it makes the objects.
///
///     class PluginFactory : public ZuUnknownObjectFactory {
///     public:
///         PluginFactory() : ZuUnknownObjectFactory("Plugin.dll", "CreatePlugin") {}
///         Plugin* Create() { return static_cast<Plugin*>(Make()); }
///     };
///
/// A module that does not load, or lacks the function, leaves a factory whose `Make` gives null. Not thread-safe.
class ZURTL_API ZuUnknownObjectFactory {
protected:
    /// Loads the module, initialises the class server again (also when loading failed) and looks up `symbol`.
    ZuUnknownObjectFactory(const char* moduleFile, const char* symbol);
    /// A new object from the module's function, or null without one.
    void* Make();
    /// Unloads the module.
    ~ZuUnknownObjectFactory();

public:
    ZuUnknownObjectFactory(const ZuUnknownObjectFactory&) = delete;
    ZuUnknownObjectFactory& operator=(const ZuUnknownObjectFactory&) = delete;

private:
    struct Loaded;
    Loaded* m_loaded;
};
