/*
 * Exercises two diagnostics facilities through their public calls. A self-test run tells each
 * living subscriber of one event and then writes a closing line, while the PIX calls pass their
 * text to whatever functions the host has set. Both tests compare recorded text in order, taken
 * from the output that the event carries or from a list that the hooks append to.
 */
#include <zurtl/console/diagnostics/pix_hooks.h>
#include <zurtl/console/diagnostics/self_test.h>
#include <zurtl/core/text/output_sinks.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NamedSelfTest : public subscriber<rtl::EvPerformSelfTesting> {
public:
    explicit NamedSelfTest(const char* name) : name_(name) {}
    void Receive(const rtl::EvPerformSelfTesting& event) override { *event.out << name_ << " ran\n"; }

private:
    const char* name_;
};

TEST(SelfTest, EveryTestReportsNewestFirstBeforeTheClosingLine) {
    ZuStringOutput out;
    EXPECT_TRUE(rtl::PerformSelfSesting(out));
    EXPECT_EQ(std::string(out.GetString().c_str()), "All tests passed OK!\n");

    out.ClearString();
    // Constructing the two objects is all the registration there is, so both must live until the
    // run is over.
    const NamedSelfTest older("older");
    const NamedSelfTest newer("newer");
    EXPECT_TRUE(rtl::PerformSelfSesting(out));
    EXPECT_EQ(std::string(out.GetString().c_str()), "newer ran\nolder ran\nAll tests passed OK!\n");
}

std::vector<std::string> g_events;

TEST(PixHooks, CallWhatTheHostSetAndNothingOnceReset) {
    rtl::PIX_BeginEvent("ignored");
    rtl::PIX_EndEvent();
    rtl::PIX_SetMarker("ignored");

    rtl::PIX_InitBeginEventFunc(
        [](const com::zustring& name) { g_events.push_back(std::string("begin ") + name.c_str()); });
    rtl::PIX_InitEndEventFunc([] { g_events.emplace_back("end"); });
    rtl::PIX_InitSetMarkerFunc(
        [](const com::zustring& name) { g_events.push_back(std::string("mark ") + name.c_str()); });
    rtl::PIX_BeginEvent("shadows");
    rtl::PIX_SetMarker("cascade");
    rtl::PIX_EndEvent();
    EXPECT_EQ(g_events, (std::vector<std::string>{"begin shadows", "mark cascade", "end"}));

    rtl::PIX_InitBeginEventFunc(nullptr);
    rtl::PIX_InitEndEventFunc(nullptr);
    rtl::PIX_InitSetMarkerFunc(nullptr);
    rtl::PIX_BeginEvent("after");
    rtl::PIX_EndEvent();
    rtl::PIX_SetMarker("after");
    // Three events were recorded before the reset, so an unchanged count shows that the later
    // calls reached nothing.
    EXPECT_EQ(g_events.size(), 3u);
}

} // namespace
