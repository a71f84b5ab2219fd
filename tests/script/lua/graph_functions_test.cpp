#include <zurtl/console/diagnostics/debug_graphs.h>
#include <zurtl/script/lua/table_links.h>

#include <tests/script/lua/senior_fixture.h>

#include <gtest/gtest.h>

namespace {

class GraphFunctions : public zurtl_test::SeniorTest {
protected:
    GraphFunctions() {
        for (rtl::GraphSlotID slot = 35; slot < 40; ++slot) rtl::g_rgGraphSlots[slot] = 0;
        Run("include(\"system\")");
    }
};

TEST_F(GraphFunctions, ScriptSlotsAreTheDebugSlots) {
    Run("System_GraphSetValue(0, 1.5) System_GraphIncValue(1, 2) System_GraphIncValue(1, 2)");
    Run("probe(System_GraphGetValue(1), System_GraphGetValue(4))");
    EXPECT_EQ(rtl::g_rgGraphSlots[35], 1.5f);
    EXPECT_EQ(rtl::g_rgGraphSlots[36], 4.0f);
    EXPECT_EQ(TakeProbed(), (std::vector<std::string>{"4", "0"}));
    EXPECT_EQ(outputs_.TakeWarnings(), "");
}

TEST_F(GraphFunctions, OtherSlotNumbersAreRefused) {
    Run("System_GraphSetValue(5, 1) System_GraphIncValue(-1, 1) probe(System_GraphGetValue(40))");
    EXPECT_EQ(outputs_.TakeWarnings(), "System_GraphSetValue() - Bad slot id: 5 given!\n"
                                       "System_GraphIncValue() - Bad slot id: 4294967295 given!\n"
                                       "System_GraphGetValue() - Bad slot id: 40 given!\n");
    EXPECT_TRUE(TakeProbed().empty());
    for (rtl::GraphSlotID slot = 35; slot < 40; ++slot) EXPECT_EQ(rtl::g_rgGraphSlots[slot], 0);
}

} // namespace
