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

// Made on first use, so that a load-time initialiser of any module may ask for a block, and destroyed after every
// object constructed later (the destruction order of statics), which frees every block.
std::map<std::string, std::unique_ptr<void, FreeBlock>>& Registry() {
    static std::map<std::string, std::unique_ptr<void, FreeBlock>> registry;
    return registry;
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
