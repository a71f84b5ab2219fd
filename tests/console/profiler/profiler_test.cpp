/*
 * Runs the profiler on a clock that moves only when a test moves it, then compares its nodes,
 * report text and console output with exact values. Samples build a tree of names, a tick ends one
 * frame and begins the next, and helpers cut the report into rows. The clock value and the chosen
 * parent, order and mask are static, so the fixture resets them around each test. Two rules
 * explain many call orders below: switching on or off waits for a tick, and the first tick after a
 * restart only begins a frame.
 */
#include <zurtl/console/commands/processor.h>
#include <zurtl/console/diagnostics/debug_graphs.h>
#include <zurtl/console/profiler/profile_tree.h>
#include <zurtl/console/profiler/profiler.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/platform/monotonic_clock.h>

#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using profiler::ZuProfile;
using Texts = std::vector<std::string>;

const std::string kRule(74, '-');

// Milliseconds of a clock that the tests move; it never reads 0, which would mean that no frame has begun.
double g_nowMs = 0;
std::uint64_t FakeClock() { return static_cast<std::uint64_t>(g_nowMs * 1'000'000); }

Texts Lines(const std::string& text) {
    Texts lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A profiler on the test's clock, sampling from the first frame on.
class Profiler : public testing::Test {
protected:
    void SetUp() override {
        platform::SetMonotonicClock(&FakeClock);
        g_nowMs = 1'000'000;
        profiler::Restart();
        Choose(0, profiler::kByName);
        profiler::SetIsOn(true);
        profiler::TimeTick(); // sampling turns on, and the first frame begins
    }
    void TearDown() override {
        // Switching off takes effect at a tick, so TimeTick must follow SetIsOn. The real clock
        // returns last, which keeps that final tick on the test's time.
        profiler::SetIsOn(false);
        profiler::TimeTick();
        profiler::Restart();
        Choose(0, profiler::kByName);
        platform::SetMonotonicClock(nullptr);
    }

    static void Advance(double ms) { g_nowMs += ms; }
    static void Sample(const com::zustring& name, double ms, unsigned budget = 0) {
        const ZuProfileInstance sample(name, budget);
        Advance(ms);
    }
    // Ends the frame `ms` later and returns its report.
    static std::string Tick(double ms = 0) {
        Advance(ms);
        profiler::TimeTick();
        return Report();
    }
    static std::string Report() { return profiler::DumpToOutput(s_parentId, s_order, s_mask, 1.0f).c_str(); }
    static void Choose(unsigned parentId, profiler::sort order, unsigned mask = 0) {
        s_parentId = parentId;
        s_order = order;
        s_mask = mask;
        // The returned text is dropped: the call is made for its arguments, which must reach the
        // profiler before the tick whose report they shape. Hence tests choose first and tick
        // afterwards.
        profiler::DumpToOutput(parentId, order, mask, 1.0f);
    }
    // The rows of the samples: between the rule under the head and the rule before "Other".
    static Texts Rows(const std::string& report) {
        const Texts lines = Lines(report);
        Texts rows;
        for (std::size_t i = 6; i < lines.size() && lines[i] != kRule; ++i) rows.push_back(lines[i]);
        return rows;
    }
    static std::string Other(const std::string& report) {
        for (const std::string& line : Lines(report))
            if (line.find("| Other ") != std::string::npos) return line;
        return "";
    }
    // The rows of the peak table.
    static Texts PeakRows(const std::string& report) {
        const Texts lines = Lines(report);
        // The head of the sample table starts with a colour code, so only the peak head begins
        // with "| Name". Two lines on, past its rule, the rows start; without that head the result
        // is empty.
        std::size_t at = 0;
        while (at < lines.size() && lines[at].rfind("| Name", 0) != 0) ++at;
        Texts rows;
        for (at += 2; at < lines.size() && lines[at] != kRule; ++at) rows.push_back(lines[at]);
        return rows;
    }
    // The colour, number and first letter of each row.
    static Texts RowStarts(const std::string& report) {
        Texts starts;
        for (const std::string& row : Rows(report)) starts.push_back(row.substr(0, 12));
        return starts;
    }
    static std::string Colours(const std::string& report) {
        std::string colours;
        for (const std::string& row : Rows(report)) colours += row.substr(0, 2);
        return colours;
    }
    static void Run(const std::string& line) { rtl::g_pProcessor->Execute(line.c_str(), ZuProcessor::kRunNow); }

    static inline unsigned s_parentId = 0;
    static inline profiler::sort s_order = profiler::kByName;
    static inline unsigned s_mask = 0;
    zurtl_test::CapturedOutputs outputs_;
};

TEST_F(Profiler, EachPathOfNamesIsANodeNumberedInOrderOfCreation) {
    {
        const ZuProfileInstance outer("A", 0);
        Sample("B", 1);
    }
    Sample("B", 1);
    Sample("A", 1);
    // Time and calls collect per path, not per name. A is entered twice, for 1 ms around A/B and
    // for 1 ms alone, which makes 2000 microseconds with its child's time included. The later B
    // gets its own node.
    const auto& nodes = ZuProfile::Instance().NodesById();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(ZuProfile::FullPath(*nodes.at(1)), "A");
    EXPECT_EQ(ZuProfile::FullPath(*nodes.at(2)), "A/B");
    EXPECT_EQ(ZuProfile::FullPath(*nodes.at(3)), "B");
    EXPECT_EQ(nodes.at(1)->calls, 2u);
    EXPECT_EQ(nodes.at(1)->accum, 2000u);
    EXPECT_EQ(nodes.at(2)->accum, 1000u);
}

TEST_F(Profiler, AnEmptyFrameIsAllOther) {
    const std::string expected = "\n"
                                 "^6Profiling by parent: Root, sorting by name\n"
                                 "Max work time scale: 1.0, frame duration: 16.00ms\n"
                                 "\n"
                                 "^7|  id | Name:               |%Parent | %Total |Ms/Frames| Ms/Call |NCalls|\n" +
                                 kRule + "\n" + kRule + "\n" +
                                 "^7|   0 | Other               |    0.00|  100.00|   16.00 |    0.00 |   0  |^7\n" +
                                 kRule + "\n\n" + "^6" + kRule + "\n" +
                                 "| Name                                               |Ms/Frames|  Delta  |\n" +
                                 kRule + "\n" + kRule + "\n";
    EXPECT_EQ(Tick(16), expected);
}

TEST_F(Profiler, RowsShowSharesTimesAndCallsAndCutLongNames) {
    // Frames of 250 ms and more replace the smoothed shares at once.
    Sample("Physics", 100);
    Sample("Physics", 100);
    Sample("ABCDEFGHIJKLMNOPQ", 100);
    Sample("ABCDEFGHIJKLMNOPQRST", 200);
    // The frame lasts 600 ms, 500 of them sampled. Physics has 200 ms in two calls: 200 / 500 is
    // 40 % of the parent and 200 / 600 is 33.33 % of the total. A name of 17 characters fits; the
    // one of 20 keeps 17 and gets two dots.
    const std::string report = Tick(100);
    EXPECT_EQ(Rows(report), (Texts{
                                "^7|   2 | ABCDEFGHIJKLMNOPQ   |   20.00|   16.67|  100.00 |  100.00 |   1  |^7",
                                "^7|   3 | ABCDEFGHIJKLMNOPQ.. |   40.00|   33.33|  200.00 |  200.00 |   1  |^7",
                                "^7|   1 | Physics             |   40.00|   33.33|  200.00 |  100.00 |   2  |^7",
                            }));
    EXPECT_EQ(Other(report), "^7|   0 | Other               |    0.00|   16.67|  100.00 |    0.00 |   0  |^7");

    // A short frame moves the smoothed shares only part of the way: 100 ms weighs 0.4.
    Sample("Physics", 10);
    Tick(90);
    const ZuProfile::Node& physics = *ZuProfile::Instance().NodesById().at(1);
    // The weight is the frame's length over 250 ms, here 100 / 250. Physics took 10 % of this
    // frame and, as its only sample, 100 % of the parent, so the results are 24 and 64.
    EXPECT_DOUBLE_EQ(physics.smoothTotal, 100.0 / 3 * 0.6 + 10 * 0.4);
    EXPECT_DOUBLE_EQ(physics.smoothParent, 40 * 0.6 + 100 * 0.4);
}

TEST_F(Profiler, ABudgetOverrunTurnsTheRowYellowOrRedForASecond) {
    const struct {
        double callMs, frameMs;
        const char* colour;
    } frames[] = {
        {1, 20, "^7"},  {3, 20, "^3"},  // above the budget of 2 ms
        {5, 20, "^1"},                  // above twice the budget
        {1, 500, "^1"}, {1, 499, "^1"}, // up to a second after the overrun
        {1, 10, "^7"},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.callMs);
        Sample("Work", frame.callMs, 2);
        // Sample has already moved the clock by callMs, so Tick adds only the rest of the frame.
        // Counted from the end of the 5 ms overrun's frame, the next frames end after 500, 999 and
        // 1009 ms; only the last is past the second.
        EXPECT_EQ(Colours(Tick(frame.frameMs - frame.callMs)), frame.colour);
    }
}

TEST_F(Profiler, SortedOrdersListEqualKeysByName) {
    Sample("C", 1);
    Sample("C", 1);
    Sample("A", 1);
    Sample("B", 4);
    Sample("B", 4);
    // B and C tie at two calls, and the name decides, although B took more time and C was created
    // first.
    Choose(0, profiler::kByCalls);
    EXPECT_EQ(RowStarts(Tick(10)), (Texts{"^1|   3 | B ", "^1|   1 | C ", "^1|   2 | A "}));

    Sample("A", 2);
    Sample("B", 2);
    Sample("C", 1);
    // A and B tie at 2 ms. In the frame before B had 8 ms and A had 1, so the tie exists only if
    // earlier frames do not count.
    Choose(0, profiler::kByTotal);
    EXPECT_EQ(RowStarts(Tick(5)), (Texts{"^1|   2 | A ", "^1|   3 | B ", "^1|   1 | C "}));
}

TEST_F(Profiler, FourteenRowsAtMostThenAFiller) {
    const std::string filler = "|     |                  ...|        |        |         |         |      |";
    for (const profiler::sort order : {profiler::kByName, profiler::kByCalls}) {
        SCOPED_TRACE(order);
        // Sixteen names, a to p, with one call each. By calls they tie and fall back on the name,
        // so n is the fourteenth row in both orders, and the filler stands for o and p.
        for (char name = 'a'; name < 'a' + 16; ++name) Sample(std::string(1, name).c_str(), 1);
        Choose(0, order);
        const Texts rows = Rows(Tick(1));
        ASSERT_EQ(rows.size(), 15u);
        EXPECT_EQ(rows[13].substr(10, 2), "n ");
        EXPECT_EQ(rows[14], filler);
    }
}

TEST_F(Profiler, TheLogMaskEchoesRowsOfItsColours) {
    Sample("Fast", 1, 10);
    Sample("Slow", 30, 10);
    // Fast stays within its 10 ms and Slow takes three times as much, so mask 4 picks the ^7 rows,
    // Fast and Other. Choose and Report both pass the mask to DumpToOutput, yet each row is logged
    // once for the frame.
    Choose(0, profiler::kByName, 4);
    const std::string report = Tick(1);
    EXPECT_EQ(outputs_.TakeLog(), Rows(report)[0] + "\n" + Other(report) + "\n");

    Sample("Fast", 1);
    Sample("Slow", 1);
    Choose(0, profiler::kByParent, 1);
    const Texts rows = Rows(Tick(1));
    EXPECT_EQ(outputs_.TakeLog(), rows[0] + "\n" + rows[1] + "\n");
}

TEST_F(Profiler, TheReportFollowsTheChosenParentWhileItExists) {
    {
        const ZuProfileInstance outer("Frame", 0);
        Sample("Inner", 2);
    }
    Choose(1, profiler::kByName);
    std::string report = Tick(1);
    EXPECT_NE(report.find("Profiling by parent: Frame, sorting by name"), std::string::npos);
    EXPECT_EQ(Rows(report).size(), 1u);
    EXPECT_NE(Rows(report)[0].find("Inner"), std::string::npos);

    profiler::Restart();
    Tick(); // only begins the frame again
    // The restart removed node 1, and 9 is an order the report does not know, so it has to fall
    // back to Root and to sorting by name.
    Choose(1, static_cast<profiler::sort>(9));
    report = Tick(1);
    EXPECT_NE(report.find("Profiling by parent: Root, sorting by name"), std::string::npos);
}

TEST_F(Profiler, TimeSampledBeforeTheFirstFrameNeverMakesOtherNegative) {
    profiler::Restart();
    Sample("Early", 30);
    Tick(); // the first tick after a restart only begins a frame
    EXPECT_EQ(ZuProfile::Instance().NodesById().at(1)->accum, 30'000u);
    // The early 30 ms count towards a frame that lasts only 10 ms. Frame time less sampled time
    // would be -20 ms, so Other is held at 0 while the row keeps its 30.00.
    const std::string report = Tick(10);
    EXPECT_NE(Rows(report).at(0).find("|   30.00 |"), std::string::npos);
    EXPECT_EQ(Other(report), "^7|   0 | Other               |    0.00|    0.00|    0.00 |    0.00 |   0  |^7");
}

TEST_F(Profiler, OpenAndUnmatchedSamplesDoNotDerailLaterFrames) {
    profiler::BeginSample("Open", 0);
    Advance(5);
    Tick(1);
    profiler::EndSample(); // the sample's frame has ended
    profiler::EndSample(); // and nothing is open at all
    Sample("Next", 1);
    Tick(1);
    // Were Open still the current node after its frame, Next would become its child; both must
    // hang directly below Root.
    for (const auto& [id, node] : ZuProfile::Instance().NodesById()) EXPECT_EQ(node->parent->name, "Root");
    EXPECT_EQ(ZuProfile::Instance().NodesById().size(), 2u);
    EXPECT_EQ(ZuProfile::Instance().NodesById().at(1)->prevAccum, 0) << "an open sample loses its time";
}

TEST_F(Profiler, ARiseOfAtLeastTheMinimumDeltaMakesAPeak) {
    const std::string name = "Work" + std::string(46, ' ');
    const struct {
        double riseMs;
        Texts peaks;
    } cases[] = {
        {4.9, {}},
        {5, {"^1| " + name + " |    9.00 |    5.00 |^6"}},
        {5.5, {"^1| " + name + " |    9.50 |    5.50 |^6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.riseMs);
        profiler::Restart();
        Tick();
        Sample("Work", 4); // a rise from nothing, too small for a peak
        Tick();
        // The rise is this frame's time less the last one's: 9 ms after 4 ms gives 5.00, just
        // enough for a peak. The row is red because 5 ms is more than half of the 9 ms frame.
        Sample("Work", 4 + c.riseMs);
        EXPECT_EQ(PeakRows(Tick()), c.peaks);
    }
}

TEST_F(Profiler, PeaksKeepTheLargestRisesForAWhile) {
    for (int i = 1; i <= 5; ++i) Sample(("N" + std::to_string(i)).c_str(), 10.0 * i);
    Tick(); // rises of 10 to 50 ms, one record each
    Sample("N6", 60);
    Sample("N7", 5.5);
    const std::string report = Tick();
    Texts names;
    for (const auto& peak : ZuProfile::Instance().Peaks()) names.push_back(ZuProfile::FullPath(*peak.node).c_str());
    // Five records are kept, the largest first. N6 pushes out N1 with its 10 ms; N7's 5.5 ms would
    // be enough for a peak but is less than N2's 20. N2 to N5 stay although they did not run in
    // this frame.
    EXPECT_EQ(names, (Texts{"N6", "N5", "N4", "N3", "N2"}));
    EXPECT_EQ(PeakRows(report).size(), 5u);
    EXPECT_EQ(PeakRows(report)[0].substr(0, 2), "^1") << "a rise of half the frame time or more";

    Tick(5001); // peaks live five seconds
    EXPECT_TRUE(ZuProfile::Instance().Peaks().empty());
}

TEST_F(Profiler, ALongPathIsCutInTheMiddleOfThePeakTable) {
    const std::string outer(30, 'o');
    const std::string inner(30, 'i');
    {
        const ZuProfileInstance sample(outer.c_str(), 0);
        Sample(inner.c_str(), 10);
    }
    // The inner path has 30 + 1 + 30 = 61 characters for a column of 50, so 24 from each end
    // remain around two dots. The outer sample contains the inner one's time, hence the equal
    // rises.
    const Texts rows = PeakRows(Tick());
    ASSERT_EQ(rows.size(), 2u) << "equal rises, the later node first";
    EXPECT_EQ(rows[0].substr(0, 56), "^1| " + std::string(24, 'o') + ".." + std::string(24, 'i') + " |");
}

TEST_F(Profiler, NodesNamedAfterAGraphSlotPlotTheirFrameTime) {
    Sample("Update AI", 7);
    Tick(1);
    // The slot is called "Profiler " plus the node's name, and gets the node's 7 ms, not the
    // frame's 8.
    EXPECT_FLOAT_EQ(rtl::g_rgGraphSlots[rtl::GraphGetSlotID("Profiler Update AI")], 7);
}

TEST_F(Profiler, SwitchedOffItNeitherSamplesNorReports) {
    Sample("Work", 1);
    const std::string last = Tick(1);
    profiler::SetIsOn(false);
    Sample("Other work", 1);
    EXPECT_EQ(ZuProfile::Instance().NodesById().size(), 2u) << "until the next tick";
    Tick(1);
    Sample("More work", 1);
    // C++ leaves open which argument is evaluated first, so the two must be equal either way:
    // while sampling is off, a tick may not change the report.
    EXPECT_EQ(Tick(1), Report());
    EXPECT_EQ(ZuProfile::Instance().NodesById().size(), 2u);
    EXPECT_EQ(Report(), Tick(1));
}

TEST_F(Profiler, TotalTimesListPathsThatMatchTheMask) {
    for (int frame = 0; frame < 2; ++frame) {
        {
            const ZuProfileInstance update("Update", 0);
            Sample("AI", 100);
        }
        Sample("Upper", 50);
        {
            const ZuProfileInstance render("Render", 0);
            Sample("Up", 25);
        }
        Tick(1);
    }
    std::string anyStars;
    for (int i = 0; i < 32; ++i) anyStars += "*x";
    const std::string longPath(300, 'x');
    // A mask must cover the whole path, and case counts: "Up*" leaves out Render/Up, and
    // "Update/?" fails on the two letters of AI. A star also runs across slashes and may stand for
    // nothing, as one of the two in "Up**er" does.
    const struct {
        std::string mask;
        Texts paths;
    } cases[] = {
        {"", {"Update", "Update/AI", "Upper", "Render", "Render/Up"}},
        {"Up*", {"Update", "Update/AI", "Upper"}},
        {"Up**er", {"Upper"}},
        {"Update/??", {"Update/AI"}},
        {"Update/?", {}},
        {"*Up", {"Render/Up"}},
        {"up*", {}},
        {anyStars, {"Update", "Update/AI", "Upper", "Render", "Render/Up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        Run("profiler_printTotalTimes " + c.mask);
        Texts listed;
        for (const std::string& line : Lines(outputs_.TakeLog())) listed.push_back(line.substr(0, line.find(" : ")));
        // The total is printed even when no path matches, so there is at least one line. back()
        // and pop_back() on an empty vector would be undefined, hence the assert, which leaves the
        // test.
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.back(), "[Total]");
        listed.pop_back();
        EXPECT_EQ(listed, c.paths);
    }
    Run("profiler_printTotalTimes Update*");
    EXPECT_EQ(outputs_.TakeLog(), "Update : 0.2 sec\nUpdate/AI : 0.2 sec\n[Total] : 0.4 sec\n");
    Run("profiler_printTotalTimes a b");
    EXPECT_EQ(outputs_.TakeLog(), "Syntax: profiler_printTotalTimes [mask]");
}

TEST_F(Profiler, MasksMatchPathsOfAnyLength) {
    const std::string longName(300, 'x');
    Sample((longName + "y").c_str(), 1);
    Tick(1);
    // The path is 300 times x and then y, so "xy" fits only at its very end and the star must keep
    // trying later places. "*x?x" needs a final x, finds y, and leaves just the total line.
    Run("profiler_printTotalTimes *xy");
    EXPECT_EQ(Lines(outputs_.TakeLog()).size(), 2u);
    Run("profiler_printTotalTimes *x?x");
    EXPECT_EQ(Lines(outputs_.TakeLog()).size(), 1u);
}

} // namespace
