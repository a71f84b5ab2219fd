/*
 * Compares the script library "hw" with the C++ side it reports on. One test runs a script and
 * checks the probed values against those read directly from the CPU and memory descriptions; the
 * other inspects the export registry without running a script.
 */
#include <zurtl/core/system/cpu_id.h>
#include <zurtl/core/system/memory_status.h>
#include <zurtl/script/lua/export_registry.h>

#include <tests/script/lua/script_fixture.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using HardwareLibraryTest = zurtl_test::ScriptTest;

std::string Flag(bool value) { return value ? "true" : "false"; }

TEST_F(HardwareLibraryTest, ScriptsReadTheProcessAndMemoryDescriptions) {
    Run("include('hw')\n"
        "probe(HW_GetCPUVendorString(), HW_GetCPUModelString(), HW_GetCPUFamilyNumber(), HW_CPUHasMMX(),\n"
        "      HW_CPUHasSSE(), HW_CPUHas3DNow(), HW_CPUHasHyperThreading(), HW_GetCPUFrequency(),\n"
        "      HW_GetPhysicalMemory())");
    const rtl::cpu_id& cpu = rtl::GetCPUCaps();
    char frequency[32];
    // Lua 5.1 turns numbers into text with this same format, so the frequency matches digit for
    // digit; std::to_string would print six decimals instead.
    std::snprintf(frequency, sizeof frequency, "%.14g", cpu.frequency);
    // The order must follow the arguments of probe above, as the lists are compared by position.
    // Memory is expected in whole mebibytes: 1073741824 bytes >> 20 gives 1024.
    const std::vector<std::string> expected = {std::string(cpu.vendor.c_str()),
                                               std::string(cpu.model_string.c_str()),
                                               std::to_string(cpu.family),
                                               Flag(cpu.mmx),
                                               Flag(cpu.sse),
                                               Flag(cpu.amd_3dnow),
                                               Flag(cpu.hyper_threading),
                                               frequency,
                                               std::to_string(rtl::GetSystemMemoryStatus().total_physical >> 20)};
    EXPECT_EQ(TakeProbed(), expected);
    EXPECT_TRUE(alerts_.empty());
}

TEST(HardwareLibrary, OffersNineFunctionsHelpedByTheirNames) {
    const auto& registry = lua::GetExportRegistry();
    const auto library = registry.find("hw");
    // Has to stop the test here, because the lines below dereference the iterator.
    ASSERT_NE(library, registry.end());
    EXPECT_EQ(library->second.size(), 9u);
    for (const auto& [name, entry] : library->second) {
        SCOPED_TRACE(name.c_str());
        EXPECT_EQ(std::string(entry->GetName().c_str()), name.c_str());
        EXPECT_EQ(std::string(entry->GetHelp().c_str()), name.c_str());
    }
}

} // namespace
