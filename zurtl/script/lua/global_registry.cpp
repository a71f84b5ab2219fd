/*
 * Makes the registry on the first request with `create` set, along with a static owner whose
 * destructor takes it down at unload. While the machines are being deleted the registry can still
 * be reached, and only afterwards does the pointer become null.
 */
#include <zurtl/script/lua/dispatcher.h>
#include <zurtl/script/lua/internal/global_registry.h>

#include <vector>

namespace lua {
namespace {

GlobalRegistry* g_registry = nullptr;

// Made with the registry; at unload the global machines go first, then the maps.
class RegistryOwner {
public:
    RegistryOwner() = default;
    RegistryOwner(const RegistryOwner&) = delete;
    RegistryOwner& operator=(const RegistryOwner&) = delete;
    ~RegistryOwner() {
        if (!g_registry) return;
        std::vector<Dispatcher*> machines;
        // The machines are copied out first, so the deleting loop does not depend on the map
        // staying unchanged.
        for (const auto& entry : g_registry->machines) machines.push_back(entry.first);
        for (Dispatcher* machine : machines) delete machine;
        delete g_registry;
        g_registry = nullptr;
    }
};

} // namespace

GlobalRegistry* GetGlobalRegistry(bool create) {
    if (!g_registry && create) {
        static RegistryOwner owner;
        g_registry = new GlobalRegistry;
    }
    return g_registry;
}

} // namespace lua
