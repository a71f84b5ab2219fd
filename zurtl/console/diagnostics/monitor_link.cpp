/*
 * Ties the life of a dynamically loaded monitor to two console variables. One static Monitor
 * object owns the module and the monitor made from it; hooks on the variables call Load and
 * Unload, and GetDataMonitor hands the current pointer to the code that registers values. Loading
 * goes from module to entry point to monitor, and unloading runs the other way.
 */
#include <zurtl/console/diagnostics/monitor_link.h>

#include <zurtl/console/diagnostics/monitor_proxies.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/platform/module.h>

#include <cstring>

namespace rtl {
namespace {

constexpr const char* kModuleName = "ZuMonitord.dll";
constexpr const char* kEntryName = "CreateZuMonitor";

// Static objects of one file are built in order of definition and destroyed in reverse. Both
// variables must therefore stand above `g_monitor`, whose constructor hooks them.
ZuBBVar g_monitorVariable("rtl_monitor", "0", "A", "1 - enables the monitoring utility, 0 - disables", true);
ZuBBVar g_monitorTestVariable("rtl_monitor_test", "0", "N", "1 - enables a debug test for the monitoring utility",
                              true);

/// Holds the monitor and its module, and follows the two variables that switch them.
class Monitor : public BBVarSubscriber {
public:
    Monitor() {
        DoHook(g_monitorVariable, static_cast<BBVarHook>(&Monitor::OnMonitorChanged), this);
        DoHook(g_monitorTestVariable, static_cast<BBVarHook>(&Monitor::OnMonitorTestChanged), this);
    }
    ~Monitor() override { Unload(); }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    [[nodiscard]] ZuMonitor::IMonitor* Get() const { return m_monitor; }

    void Load();
    void Unload();

private:
    void OnMonitorChanged(ZuBBVar& variable);
    void OnMonitorTestChanged(ZuBBVar& variable);
    static void RegisterSamples();

    ZuMonitor::IMonitor* m_monitor = nullptr;
    platform::Module* m_module = nullptr;
};

// Does nothing while a monitor exists, so both hooks may call it. A module that is still held from
// an entry that returned null is used again without reloading.
void Monitor::Load() {
    if (m_monitor != nullptr) return;
    if (m_module == nullptr) m_module = platform::LoadModule(kModuleName);
    if (m_module == nullptr) {
        *g_pError << "RTL: ZuMonitor library '" << kModuleName << "' not found\n";
        return;
    }
    // The compiler cannot check this cast; the module's export must have exactly the signature of
    // `CreateMonitorFunction`.
    const auto create = reinterpret_cast<ZuMonitor::CreateMonitorFunction>(platform::FindSymbol(m_module, kEntryName));
    if (create == nullptr) {
        *g_pError << "RTL: ZuMonitor library '" << kModuleName << "' does not contain " << kEntryName << " entry\n";
        // Forgetting the module here makes the next Load search for it anew.
        platform::FreeModule(m_module);
        m_module = nullptr;
        return;
    }
    m_monitor = create(0);
}

// The monitor's code lies in the module, so Release has to run before the module is freed.
void Monitor::Unload() {
    if (m_monitor != nullptr) m_monitor->Release();
    m_monitor = nullptr;
    // A module whose entry gave no monitor is freed too, so that the next try starts afresh.
    platform::FreeModule(m_module);
    m_module = nullptr;
}

void Monitor::OnMonitorChanged(ZuBBVar& variable) {
    if (variable.GetInt() == 0)
        Unload();
    else
        Load();
}

// The variables share one monitor and no users are counted: setting either to 0 unloads it,
// whatever the other holds.
void Monitor::OnMonitorTestChanged(ZuBBVar& variable) {
    if (variable.GetInt() == 0) {
        Unload();
        return;
    }
    Load();
    // Needs no test for a failed Load, because adding a value without a monitor does nothing.
    RegisterSamples();
}

// One value of each kind that the link can show. The third number of each counts on from the one before by the
// fifth number of the one before.
void Monitor::RegisterSamples() {
    // The samples are static because a record carries only their address, which the monitor's
    // proxies read after this function has returned.
    static const com::zustring text("qwerty");
    static const ZuBBVar floatExceptions("mt_enableFPUExceptions", true);
    static const mt::Vector2 vector2(-0.3f, 12.0f);
    static const mt::Vector3 vector3(1.0f, 2.0f, -3.0f);
    static const mt::Vector4 vector4(12.3f, 5.0f, -4.34f, 5.4f);
    static const mt::Angles angles(10.0f, 20.0f, 30.0f);
    static const mt::MatrixAf matrixAf = [] {
        mt::MatrixAf matrix;
        const float floats[] = {3, 7, 5, 4, 4, 3, 7, 5, 5, 4, 3, 7};
        static_assert(sizeof floats == sizeof matrix);
        std::memcpy(&matrix, floats, sizeof floats);
        return matrix;
    }();
    static const mt::Matrix4 matrix4 = [] {
        mt::Matrix4 matrix;
        const float floats[] = {3, 4, 5, 7, 3, 4, 5, 7, 3, 4, 5, 7, 3, 4, 5, 7};
        static_assert(sizeof floats == sizeof matrix);
        std::memcpy(&matrix, floats, sizeof floats);
        return matrix;
    }();
    constexpr const char* kGroup = "Test";
    // After the kind come the five numbers, then the value and the flag. For example, var7 has
    // third number 7 and fifth number 3, so var8 starts at 7 + 3 = 10.
    AddMonitorVar(kGroup, "var1", 0, 0, 1, 1, 40, 1, &text, 0);
    AddMonitorVar(kGroup, "var2", 0, 0, 1, 2, 20, 1, &floatExceptions, 0);
    AddMonitorVar(kGroup, "var3", 0, 0, 1, 3, 40, 1, &vector2, 0);
    AddMonitorVar(kGroup, "var4", 0, 0, 1, 4, 40, 1, &vector3, 0);
    AddMonitorVar(kGroup, "var5", 0, 0, 1, 5, 40, 1, &vector4, 0);
    AddMonitorVar(kGroup, "var6", 0, 0, 1, 6, 40, 1, &angles, 0);
    AddMonitorVar(kGroup, "var7", 0, 0, 1, 7, 40, 3, &matrixAf, 0);
    AddMonitorVar(kGroup, "var8", 0, 0, 1, 10, 40, 4, &matrix4, 0);
}

Monitor g_monitor;

} // namespace

ZuMonitor::IMonitor* GetDataMonitor() { return g_monitor.Get(); }

// Leaves the console variables as they are; a later change to non-zero loads the monitor again.
void ReleaseDataMonitor() { g_monitor.Unload(); }

} // namespace rtl
