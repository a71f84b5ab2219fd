#include <zurtl/core/memory/named_memory.h>

#include <zurtl/core/internal/until_unload.h>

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

// Made on first use, so that a load-time initialiser of any module may ask for a block, and freed at unload rather
// than with the static objects: a user made before the first request (a host's static frame whose child made the
// first one) would outlive its block.
rtl::UntilUnload<Blocks> g_registry;

Blocks& Registry() { return g_registry.Get(); }

[[gnu::destructor]] void FreeEveryBlock() { g_registry.Free(); }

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
