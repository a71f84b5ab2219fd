/*
 * Checks the table of named graph slots and the histories that plot their values. A value is
 * written into the global g_rgGraphSlots; Shift on a GraphHistory then moves the older points one
 * place towards the front, puts the new value at the end and sets the slot back to 0. The slots
 * are shared, so a value must be written before the Shift that is to plot it.
 */
#include <zurtl/console/diagnostics/debug_graphs.h>

#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

TEST(DebugGraphs, SlotsAreFoundByNameWithoutRegardToCase) {
    const struct {
        const char* name;
        // Ids run from 0 to 39; 40 is what an unknown or empty name gives.
        rtl::GraphSlotID id;
    } cases[] = {
        {"profiler update lua", 22}, {"FrameTime", 0}, {"KRODRVTRISCOUNT", 9}, {"Debug4", 39}, {"Debug5", 40}, {"", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rtl::GraphGetSlotID(c.name), c.id);
    }
    EXPECT_EQ(rtl::GraphGetSlotName(33), "OpenedFiles");
    EXPECT_EQ(rtl::GraphGetSlotName(rtl::kNoGraphSlot), "unknown");
    EXPECT_EQ(rtl::GraphGetSlotInfo(rtl::kNoGraphSlot), nullptr);
    const rtl::GraphSlotInfo& lua = *rtl::GraphGetSlotInfo(34);
    EXPECT_EQ(lua.name, "LuaMemoryUsage");
    EXPECT_EQ(lua.maximum, 1500);
    EXPECT_EQ(lua.red + lua.green + lua.blue, 2);
}

TEST(DebugGraphs, TheListingNamesEverySlotOnceInTableOrder) {
    zurtl_test::CapturedOutputs outputs;
    rtl::GraphListGraphSlots();
    std::istringstream listing(outputs.TakeLog());
    std::set<rtl::GraphSlotID> ids;
    std::string line;
    std::string names;
    // The count is tested before getline, so the summary line stays in the stream for the last
    // check.
    for (int i = 0; i < 40 && std::getline(listing, line); ++i) {
        ASSERT_EQ(line.substr(0, 2), "  ");
        ids.insert(rtl::GraphGetSlotID(line.substr(2).c_str()));
        if (i >= 3 && i <= 5) names += line.substr(2) + ",";
    }
    EXPECT_EQ(names, "KroTrisCount,KroDrvTrisCount,KroDrvDipCount,");
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.count(rtl::kNoGraphSlot), 0u);
    std::getline(listing, line);
    EXPECT_EQ(line, "40 slots");
}

TEST(DebugGraphs, AHistoryTakesTheSlotsValueClampedToItsRange) {
    const rtl::GraphSlotID slot = 36;
    // Five points over a width of 40 from x 10 stand 10 apart, and they start at half height: 20 +
    // 50 / 2 = 45.
    rtl::GraphHistory history(slot, 5, mt::Color4(1, 0, 0, 1), 0, 100, 10, 20, 40, 50);
    EXPECT_EQ(history.GetName(), "Debug1");
    EXPECT_EQ(history.GetRange(), std::make_pair(0.0f, 100.0f));
    ASSERT_EQ(history.Get().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(history.Get()[i].x, 10.0f + 10.0f * i);
        EXPECT_FLOAT_EQ(history.Get()[i].y, 45);
    }
    // A value becomes a fraction of the height: 25 of 100 gives 20 + 0.25 * 50 = 32.5, while 150
    // and -3 are held to the ends, 70 and 20.
    const struct { float value, y; } cases[] = {{25, 32.5f}, {150, 70}, {-3, 20}, {100, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const float before = history.Get()[4].y;
        rtl::g_rgGraphSlots[slot] = c.value;
        history.Shift();
        EXPECT_FLOAT_EQ(history.Get()[4].y, c.y);
        EXPECT_FLOAT_EQ(history.Get()[3].y, before);
        EXPECT_EQ(rtl::g_rgGraphSlots[slot], 0) << "set back for the next frame";
    }
    // Four shifts have carried the first value from index 4 to 1, and a starting point to index 0.
    EXPECT_FLOAT_EQ(history.Get()[1].y, 32.5f);
    EXPECT_FLOAT_EQ(history.Get()[0].y, 45);
}

TEST(DebugGraphs, OddHistoriesStayUsable) {
    const rtl::GraphHistory single(35, 1, mt::Color4(1, 1, 1, 1), 0, 100, 7, 0, 40, 10);
    ASSERT_EQ(single.Get().size(), 1u);
    EXPECT_FLOAT_EQ(single.Get()[0].x, 7) << "a single point lies at x";

    // The fraction is (5.5 - 5) * 1 = 0.5, which gives 5 of the height 10; limiting the value to
    // the range first would give 0.
    rtl::GraphHistory flat(37, 2, mt::Color4(1, 1, 1, 1), 5, 5, 0, 0, 10, 10);
    rtl::g_rgGraphSlots[37] = 5.5f;
    flat.Shift(); // an empty range scales by 1
    EXPECT_FLOAT_EQ(flat.Get()[1].y, 5);

    rtl::GraphHistory none(rtl::kNoGraphSlot, 3, mt::Color4(1, 1, 1, 1), 0, 1, 0, 0, 10, 10);
    // Without a slot the value counts as 0, so the last point drops from the middle, 5, to 0.
    none.Shift();
    EXPECT_EQ(none.GetName(), "unknown");
    EXPECT_FLOAT_EQ(none.Get()[2].y, 0);

    rtl::GraphHistory empty(38, 0, mt::Color4(1, 1, 1, 1), 0, 1, 0, 0, 10, 10);
    rtl::g_rgGraphSlots[38] = 3;
    // There are no points to move, yet the slot still has to be reset.
    empty.Shift();
    EXPECT_EQ(rtl::g_rgGraphSlots[38], 0);
}

TEST(DebugGraphs, CopiesOfAHistoryAreIndependent) {
    rtl::GraphHistory original(39, 3, mt::Color4(0, 1, 0, 1), 0, 10, 0, 0, 20, 10);
    rtl::GraphHistory copy(original);
    rtl::g_rgGraphSlots[39] = 10;
    copy.Shift();
    EXPECT_FLOAT_EQ(copy.Get()[2].y, 10);
    EXPECT_FLOAT_EQ(original.Get()[2].y, 5);
    original = copy;
    EXPECT_FLOAT_EQ(original.Get()[2].y, 10);
    rtl::g_rgGraphSlots[39] = 0;
    original.Shift();
    EXPECT_FLOAT_EQ(copy.Get()[2].y, 10);
    EXPECT_EQ(original.GetColor().g, 1);
}

} // namespace
