#include <zurtl/platform/module.h>

#include <dlfcn.h>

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

} // namespace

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
    void* handle = dlopen(ModuleFileName(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return FromHandle(handle);
}

Module* LoadModule(const std::string& name) { return FromHandle(dlopen(ModuleFileName(name).c_str(), RTLD_NOW)); }

void* FindSymbol(Module* module, const std::string& symbol) {
    return module ? dlsym(Handle(module), symbol.c_str()) : nullptr;
}

void FreeModule(Module* module) {
    if (module) dlclose(Handle(module));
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
