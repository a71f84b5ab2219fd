// Pausing and resuming the external sampling profiler through its own module, loaded on first need.

#include <zurtl/console/profiler/profiler.h>

#include <zurtl/platform/module.h>

namespace profiler {
namespace {

constexpr const char* kModuleName = "vtuneapi.dll";

using ControlFunction = void (*)();

class VTuneModule {
public:
    VTuneModule() = default;
    VTuneModule(const VTuneModule&) = delete;
    VTuneModule& operator=(const VTuneModule&) = delete;
    ~VTuneModule() {
        if (m_module) platform::FreeModule(m_module);
    }

    // A module that is missing is looked for again on every call, so that one installed later is found.
    void Call(ControlFunction VTuneModule::*function) {
        if (!m_module) Load();
        if (ControlFunction call = this->*function) call();
    }

    ControlFunction m_pause = nullptr;
    ControlFunction m_resume = nullptr;

private:
    void Load() {
        m_module = platform::LoadModule(kModuleName);
        if (!m_module) return;
        m_pause = reinterpret_cast<ControlFunction>(platform::FindSymbol(m_module, "VTPause"));
        m_resume = reinterpret_cast<ControlFunction>(platform::FindSymbol(m_module, "VTResume"));
    }

    platform::Module* m_module = nullptr;
};

VTuneModule& Module() {
    static VTuneModule module;
    return module;
}

} // namespace

void VTunePause() { Module().Call(&VTuneModule::m_pause); }

void VTuneResume() { Module().Call(&VTuneModule::m_resume); }

} // namespace profiler
