// The script library "hw": what scripts may learn of the processor and the memory. It joins the system descriptions
// of the core to the script binding, so it lives here and not beside either.

#include <zurtl/core/system/cpu_id.h>
#include <zurtl/core/system/memory_status.h>
#include <zurtl/script/lua/export_registry.h>
#include <zurtl/script/lua/lua_values.h>

namespace lua {
namespace {

constexpr int kBytesToMegabytesShift = 20;

int HW_GetCPUVendorString(lua_State* state) { return lua_values<com::zustring>::put(state, rtl::GetCPUCaps().vendor); }

int HW_GetCPUModelString(lua_State* state) {
    return lua_values<com::zustring>::put(state, rtl::GetCPUCaps().model_string);
}

int HW_GetCPUFamilyNumber(lua_State* state) { return lua_values<int>::put(state, rtl::GetCPUCaps().family); }

int HW_CPUHasMMX(lua_State* state) { return lua_values<bool>::put(state, rtl::GetCPUCaps().mmx); }

int HW_CPUHasSSE(lua_State* state) { return lua_values<bool>::put(state, rtl::GetCPUCaps().sse); }

int HW_CPUHas3DNow(lua_State* state) { return lua_values<bool>::put(state, rtl::GetCPUCaps().amd_3dnow); }

int HW_CPUHasHyperThreading(lua_State* state) {
    return lua_values<bool>::put(state, rtl::GetCPUCaps().hyper_threading);
}

int HW_GetCPUFrequency(lua_State* state) { return lua_values<double>::put(state, rtl::GetCPUCaps().frequency); }

// A double holds every whole number of megabytes exactly, also beyond 4 GB.
int HW_GetPhysicalMemory(lua_State* state) {
    const auto megabytes = rtl::GetSystemMemoryStatus().total_physical >> kBytesToMegabytesShift;
    return lua_values<double>::put(state, static_cast<double>(megabytes));
}

#define ZURTL_HW_ENTRY(function) const ExportFuncEntry s_##function(&(function), #function, "hw", #function)

ZURTL_HW_ENTRY(HW_GetCPUVendorString);
ZURTL_HW_ENTRY(HW_GetCPUModelString);
ZURTL_HW_ENTRY(HW_GetCPUFamilyNumber);
ZURTL_HW_ENTRY(HW_CPUHasMMX);
ZURTL_HW_ENTRY(HW_CPUHasSSE);
ZURTL_HW_ENTRY(HW_CPUHas3DNow);
ZURTL_HW_ENTRY(HW_CPUHasHyperThreading);
ZURTL_HW_ENTRY(HW_GetCPUFrequency);
ZURTL_HW_ENTRY(HW_GetPhysicalMemory);

#undef ZURTL_HW_ENTRY

} // namespace
} // namespace lua
