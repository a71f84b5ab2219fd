#include <zurtl/platform/module.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace platform {
namespace {

constexpr const char* kModuleExtension = ".dll";
constexpr const char* kIconSymbolPrefix = "icon_";

void* Handle(Module* module) { return reinterpret_cast<void*>(module); }
Module* FromHandle(void* handle) { return reinterpret_cast<Module*>(handle); }

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// Icons stay for the life of the process, as their holders expect; kept here so that they are freed at unload.
std::vector<std::unique_ptr<Icon>>& Icons() {
    static std::vector<std::unique_ptr<Icon>> icons;
    return icons;
}

const Icon* Keep(std::unique_ptr<Icon> icon) {
    Icons().push_back(std::move(icon));
    return Icons().back().get();
}

// Plain data, so that a module freed while the process ends still finds the handlers in place.
constinit ModuleUnloadHandler g_unloadHandlers[kMaxModuleUnloadHandlers] = {};

struct Span {
    const link_map* module;
    std::uintptr_t begin = UINTPTR_MAX;
    std::uintptr_t end = 0;
};

// The lowest and highest addresses of the loaded segments of the module that `span->module` names.
int MeasureSegments(dl_phdr_info* info, std::size_t, void* data) {
    auto* span = static_cast<Span*>(data);
    if (info->dlpi_addr != span->module->l_addr || std::strcmp(info->dlpi_name, span->module->l_name) != 0) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        span->begin = std::min(span->begin, first);
        span->end = std::max(span->end, first + segment.p_memsz);
    }
    return 1;
}

} // namespace

bool AddModuleUnloadHandler(ModuleUnloadHandler handler) {
    for (ModuleUnloadHandler& slot : g_unloadHandlers) {
        if (slot == handler) return true;
        if (slot == nullptr) {
            slot = handler;
            return true;
        }
    }
    return false;
}

std::string ModuleFileName(const std::string& name) {
    std::string file = name;
    for (char& c : file)
        if (c == '\\') c = '/';
    const std::string extension = kModuleExtension;
    if (!EndsWithIgnoringCase(file, extension)) return file;
    const std::size_t slash = file.rfind('/');
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string base = file.substr(baseStart, file.size() - extension.size() - baseStart);
    return file.substr(0, baseStart) + "lib" + base + ".so";
}

Module* FindModule(const std::string& name) {
    // Asking the loader counts as one more use; giving it back at once leaves the module to those who loaded it, so
    // that their last `FreeModule` still unloads it.
    const std::string file = ModuleFileName(name);
    if (file.empty()) return nullptr; // the program itself, as for `LoadModule`
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return FromHandle(handle);
}

Module* LoadModule(const std::string& name) {
    // The loader takes an empty name for the program itself, which no name of a module stands for.
    const std::string file = ModuleFileName(name);
    return file.empty() ? nullptr : FromHandle(dlopen(file.c_str(), RTLD_NOW));
}

void* FindSymbol(Module* module, const std::string& symbol) {
    return module ? dlsym(Handle(module), symbol.c_str()) : nullptr;
}

void FreeModule(Module* module) {
    if (!module) return;
    link_map* map = nullptr;
    if (dlinfo(Handle(module), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        dlclose(Handle(module));
        return;
    }
    Span span{map};
    dl_iterate_phdr(MeasureSegments, &span);
    const std::string path = map->l_name;
    dlclose(Handle(module));
    if (path.empty()) return; // the program itself never leaves

    // Still in the process while others hold it.
    if (void* again = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(again);
        return;
    }
    if (span.begin >= span.end) return;
    for (ModuleUnloadHandler handler : g_unloadHandlers)
        if (handler) handler(span.begin, span.end);
}

const Icon* LoadIconFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    auto icon = std::make_unique<Icon>();
    icon->bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (icon->bytes.empty()) return nullptr;
    return Keep(std::move(icon));
}

const Icon* LoadModuleIcon(Module* module, unsigned number) {
    const void* symbol = FindSymbol(module, kIconSymbolPrefix + std::to_string(number));
    if (!symbol) return nullptr;
    auto icon = std::make_unique<Icon>();
    icon->symbol = symbol;
    return Keep(std::move(icon));
}

} // namespace platform
