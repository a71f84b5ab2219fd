#include <zurtl/platform/code_address.h>

#include <zurtl/platform/memory_access.h>

#include <backtrace.h>
#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

// From libiberty; its own header drags in declarations that clash with the C library's.
extern "C" int cplus_demangle_v3_callback(const char* mangled, int options,
                                          void (*callback)(const char*, std::size_t, void*), void* opaque);

namespace platform {
namespace {

std::atomic<backtrace_state*> g_symbols{nullptr};
std::atomic<std::uintptr_t> g_programBase{0};

void IgnoreError(void*, const char*, int) {}

// Copies a text into a buffer, cut to fit and terminated.
void CopyCut(char* buffer, std::size_t size, const char* text, std::size_t length) {
    if (size == 0) return;
    const std::size_t kept = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
}

struct DemangleTarget {
    char* buffer;
    std::size_t size;
    std::size_t used;
};

void AppendDemangled(const char* piece, std::size_t length, void* opaque) {
    auto& target = *static_cast<DemangleTarget*>(opaque);
    if (target.used + 1 >= target.size) return;
    const std::size_t room = target.size - 1 - target.used;
    const std::size_t kept = length < room ? length : room;
    std::memcpy(target.buffer + target.used, piece, kept);
    target.used += kept;
    target.buffer[target.used] = '\0';
}

// The readable name without parameters; the demangler works on the stack, so this needs no heap.
void Demangle(const char* name, char* buffer, std::size_t size) {
    DemangleTarget target{buffer, size, 0};
    if (size != 0) buffer[0] = '\0';
    if (cplus_demangle_v3_callback(name, 0, AppendDemangled, &target) == 0 || target.used == 0)
        CopyCut(buffer, size, name, std::strlen(name));
}

struct SymbolAnswer {
    const char* name = nullptr;
    std::uintptr_t start = 0;
};

void OnSymbol(void* data, std::uintptr_t, const char* name, std::uintptr_t start, std::uintptr_t) {
    auto& answer = *static_cast<SymbolAnswer*>(data);
    answer.name = name;
    answer.start = start;
}

struct LineAnswer {
    const char* file = nullptr;
    const char* function = nullptr;
    int line = 0;
};

// Called innermost inlined function first; the first answer with a file is the one wanted.
int OnLine(void* data, std::uintptr_t, const char* file, int line, const char* function) {
    auto& answer = *static_cast<LineAnswer*>(data);
    if (!file) return 0;
    answer.file = file;
    answer.line = line;
    answer.function = function;
    return 1;
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::uintptr_t ModuleBase(std::uintptr_t address) {
    Dl_info module;
    if (::dladdr(reinterpret_cast<void*>(address), &module) == 0) return 0;
    return reinterpret_cast<std::uintptr_t>(module.dli_fbase);
}

struct WalkTarget {
    StackFrame* frames;
    int capacity;
    int count;
    int skip;
};

_Unwind_Reason_Code OnFrame(_Unwind_Context* context, void* data) {
    auto& target = *static_cast<WalkTarget*>(data);
    if (target.skip > 0) {
        --target.skip;
        return _URC_NO_REASON;
    }
    if (target.count == target.capacity) return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    const std::uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (pc == 0) return _URC_END_OF_STACK;
    StackFrame& frame = target.frames[target.count++];
    frame.pc = pc;
    frame.frameAddress = _Unwind_GetCFA(context);
    frame.interrupted = beforeInstruction != 0;
    return _URC_NO_REASON;
}

} // namespace

void PrepareSymbols() {
    ProgramName();
    // The program's own headers lie in its first segment; the loader names the program by how it was started, so it
    // is recognised by its base instead.
    g_programBase.store(ModuleBase(static_cast<std::uintptr_t>(::getauxval(AT_PHDR))));
    if (g_symbols.load()) return;
    backtrace_state* state = backtrace_create_state(nullptr, 1, IgnoreError, nullptr);
    backtrace_state* expected = nullptr;
    // A state lost in a race is a few bytes that live as long as the process, as the kept one does.
    g_symbols.compare_exchange_strong(expected, state);
}

void DescribeCode(std::uintptr_t pc, bool isReturnAddress, char* functionBuffer, std::size_t bufferSize,
                  CodeInfo& info) {
    info = CodeInfo();
    if (bufferSize != 0) functionBuffer[0] = '\0';
    const std::uintptr_t lookup = isReturnAddress && pc != 0 ? pc - 1 : pc;
    Dl_info module;
    if (::dladdr(reinterpret_cast<void*>(lookup), &module) != 0) {
        info.moduleBase = reinterpret_cast<std::uintptr_t>(module.dli_fbase);
        const bool program = info.moduleBase == g_programBase.load() || !module.dli_fname || !*module.dli_fname;
        info.moduleName = program ? ProgramName() : BaseName(module.dli_fname);
    } else {
        return;
    }
    backtrace_state* state = g_symbols.load();
    SymbolAnswer symbol;
    LineAnswer line;
    if (state) {
        backtrace_syminfo(state, lookup, OnSymbol, IgnoreError, &symbol);
        backtrace_pcinfo(state, lookup, OnLine, IgnoreError, &line);
    }
    if (!symbol.name && module.dli_sname) {
        symbol.name = module.dli_sname;
        symbol.start = reinterpret_cast<std::uintptr_t>(module.dli_saddr);
    }
    if (symbol.name) {
        Demangle(symbol.name, functionBuffer, bufferSize);
        info.offset = pc - symbol.start;
    } else if (line.function) {
        Demangle(line.function, functionBuffer, bufferSize);
    }
    info.function = functionBuffer;
    if (line.file) {
        info.file = line.file;
        info.line = line.line;
    }
}

int WalkStack(StackFrame* frames, int capacity) {
    WalkTarget target{frames, capacity, 0, 1};
    _Unwind_Backtrace(OnFrame, &target);
    return target.count;
}

namespace {

// One byte before the return address of the first frame that follows frames of the given modules (the machinery
// between the caller and this walk), so inside the call that the caller made; 0 when there is none.
std::uintptr_t CallOutside(std::initializer_list<std::uintptr_t> machinery) {
    constexpr int kDepth = 64;
    StackFrame frames[kDepth];
    const int count = WalkStack(frames, kDepth);
    bool inMachinery = false;
    for (int i = 0; i < count; ++i) {
        const std::uintptr_t base = ModuleBase(frames[i].interrupted ? frames[i].pc : frames[i].pc - 1);
        if (std::find(machinery.begin(), machinery.end(), base) != machinery.end())
            inMachinery = true;
        else if (inMachinery)
            return frames[i].pc - 1; // a call that ends its function returns into the next one
    }
    return 0;
}

} // namespace

std::uintptr_t ThrowSite() {
    return CallOutside({ModuleBase(reinterpret_cast<std::uintptr_t>(&std::terminate)),
                        ModuleBase(reinterpret_cast<std::uintptr_t>(&_Unwind_RaiseException))});
}

std::uintptr_t AbortSite() { return CallOutside({ModuleBase(reinterpret_cast<std::uintptr_t>(&::abort))}); }

// Stack words that belong to other frames are read on purpose here, so the address checker must not object; the
// copy is by hand because it would check a library copy.
__attribute__((no_sanitize("address"))) bool ReadOwnMemory(std::uintptr_t address, void* buffer, std::size_t size) {
    const auto* source = reinterpret_cast<const volatile unsigned char*>(address);
    if (!IsMemoryAccessible(reinterpret_cast<const void*>(address), size, MemoryAccess::kRead)) return false;
    auto* target = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < size; ++i) target[i] = source[i];
    return true;
}

const char* ProgramName() {
    static char name[256];
    static std::atomic<bool> known{false};
    if (!known.load(std::memory_order_acquire)) {
        char path[sizeof name];
        const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
        path[length > 0 ? length : 0] = '\0';
        const char* base = BaseName(path);
        CopyCut(name, sizeof name, base, std::strlen(base));
        known.store(true, std::memory_order_release);
    }
    return name;
}

} // namespace platform
