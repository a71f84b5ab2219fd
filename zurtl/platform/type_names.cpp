#include <zurtl/platform/type_names.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

const char* DemangledTypeName(const std::type_info& type) {
    // Never destroyed: the names are handed out for the life of the process, also to code running at unload.
    static auto* names = new std::map<const char*, std::string>;
    static auto* lock = new std::mutex;

    const std::lock_guard guard(*lock);
    auto [entry, added] = names->try_emplace(type.name());
    if (added) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> readable(
            abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
        entry->second = status == 0 && readable ? readable.get() : type.name();
    }
    return entry->second.c_str();
}

} // namespace platform
