#include <zurtl/core/memory/named_memory.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace core {
namespace {

struct FreeBlock {
    void operator()(void* block) const noexcept { std::free(block); }
};

using Blocks = std::map<std::string, std::unique_ptr<void, FreeBlock>>;

// Made on first use, so that a load-time initialiser of any module may ask for a block. It is not a static object:
// those die in the reverse order of their making, and a user made before the first request (a host's static frame
// whose child made the first one) would outlive its block. A plain pointer is null before any constructor runs.
Blocks* g_registry = nullptr;

Blocks& Registry() {
    if (!g_registry) g_registry = new Blocks;
    return *g_registry;
}

// Runs as the library unloads, once every static object of the process and of the modules that use the library
// has been destroyed; so every user, static or not, has its block for as long as it lives.
[[gnu::destructor]] void FreeEveryBlock() {
    delete g_registry;
    g_registry = nullptr;
}

} // namespace

void* GetNamedMemory(const char* name, unsigned size) {
    auto& registry = Registry();
    // std::string compares as unsigned bytes, the order the registry promises.
    std::string key(name);
    if (auto found = registry.find(key); found != registry.end()) return found->second.get();

    // One byte at least, so that even a zero-sized request gets a block of its own.
    std::unique_ptr<void, FreeBlock> block(std::calloc(size == 0 ? 1 : size, 1));
    if (!block) throw std::bad_alloc();
    void* address = block.get();
    registry.emplace(std::move(key), std::move(block));
    return address;
}

} // namespace core
