/*
 * Checks how handles, the registry and hooks share one console variable. A handle finds its
 * variable by name, whether it is declared before or after the handle; a change made through one
 * handle shows in the others and then runs the hooks. The registry is a single instance that
 * outlives each test, so the tests use variable names of their own. The hook tests cover what may
 * happen during a change: unhooking, destroying another subscriber, and setting variables again.
 */
#include <zurtl/console/commands/processor.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/console/variables/bb_var_registry.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/time_limit.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

rtl::BBVarRegistry& Registry() { return rtl::BBVarRegistry::Instance(); }

TEST(BBVar, WaitsForItsDeclarationAndTakesAKeptValueOnlyWhenArchived) {
    rtl::ZuBBVar early("test_wait", true);
    EXPECT_EQ(early.GetText(), "Undeclared");
    EXPECT_EQ(early.GetMaster(), nullptr);

    // No declaration exists yet, so the registry keeps both values for later. Names match
    // regardless of case: TEST_WAIT serves test_wait.
    Registry().SetOrKeep("TEST_WAIT", "kept");
    Registry().SetOrKeep("test_waitPlain", "kept");
    const rtl::ZuBBVar archived("test_wait", "default", "A", "", true);
    const rtl::ZuBBVar plain("test_waitPlain", "default", "N", "", true);

    EXPECT_EQ(early.GetText(), "kept");
    EXPECT_NE(early.GetMaster(), nullptr);
    EXPECT_EQ(archived.GetText(), "kept");
    // The kept value replaces the declared default as well as the current value, and is then used
    // up. Without the archive flag, as for test_waitPlain, it is neither taken nor removed.
    EXPECT_EQ(Registry().Find("test_wait")->GetDefault(), "kept");
    EXPECT_EQ(Registry().FindKeptValue("test_wait"), nullptr);

    EXPECT_EQ(plain.GetText(), "default");
    ASSERT_NE(Registry().FindKeptValue("test_waitPlain"), nullptr);
    EXPECT_EQ(*Registry().FindKeptValue("test_waitPlain"), "kept");
}

TEST(BBVar, TheFirstDeclarationWins) {
    const rtl::ZuBBVar first("test_Twice", "0", "A", "first", true);
    const rtl::ZuBBVar second("test_twice", "1", "D", "second", true);
    EXPECT_EQ(second.GetText(), "0");
    const rtl::ZuBBMasterVar* master = Registry().Find("TEST_TWICE");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->GetName(), "test_Twice");
    EXPECT_EQ(master->GetFlags(), rtl::kBBArchive);
    EXPECT_EQ(master->GetDescription(), "first");
}

TEST(BBVar, ReadsItsTextAsNumbers) {
    const struct {
        const char* text;
        int integer;
        float real;
    } cases[] = {{"12abc", 12, 12.0f}, {"abc", 0, 0.0f},   {"-2.75", -2, -2.75f},
                 {" 3e2", 3, 300.0f},  {"0x10", 0, 16.0f}, {"0X1p3", 0, 8.0f}};
    rtl::ZuBBVar var("test_numbers", "", "", "", true);
    // GetInt reads decimal digits and stops at the first other character, so " 3e2" is 3 and
    // "0x10" is 0. GetFloat also takes exponents and hexadecimal, giving 300 and 16. The integer
    // is therefore not derived from the float.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        var.Set(c.text);
        EXPECT_EQ(var.GetText(), c.text);
        EXPECT_EQ(var.GetInt(), c.integer);
        EXPECT_FLOAT_EQ(var.GetFloat(), c.real);
    }
}

TEST(BBVar, WritesValuesAsText) {
    rtl::ZuBBVar var("test_written", "", "", "", true);
    var.Set(true);
    EXPECT_EQ(var.GetText(), "1");
    var.Set(0.5f);
    EXPECT_EQ(var.GetText(), "0.5");
    var.Set(-7);
    EXPECT_EQ(var.GetText(), "-7");
    // A string literal converts to bool by a built-in conversion, which C++ prefers to one through
    // a class. Without an overload for character pointers this call would pick Set(bool) and store
    // "1".
    var.Set("words"); // text, not a truth value
    EXPECT_EQ(var.GetText(), "words");

    // The last argument, false, keeps this variable out of the registry, so it shares a name with
    // the declared one but not its value.
    rtl::ZuBBVar standalone("test_written", "alone", "", "", false);
    standalone.Set("mine");
    EXPECT_EQ(standalone.GetText(), "mine");
    EXPECT_EQ(Registry().GetText("test_written"), "words");
}

TEST(BBVar, TurnsFlagLettersIntoBits) {
    const struct {
        const char* letters;
        unsigned flags;
    } cases[] = {{"ND", 4}, {"AD", 5}, {"N", 0}, {"", 0}, {"earD", 15}};
    // A is 1 and D is 4, as "AD" makes 5 and "ND" makes 4; N adds nothing. E and R share the
    // remaining 2 and 8. Lower-case letters count as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(rtl::BBVarRegistry::FlagsFromLetters(c.letters), c.flags);
    }
}

class Watcher : public rtl::BBVarSubscriber {
public:
    void OnChange(rtl::ZuBBVar& var) {
        seen.push_back(&var);
        if (unhookWhileCalled) Unhook(var);
        if (then) then(var);
    }
    // The cast turns a Watcher method into a pointer to a method of the base class. Calling it is
    // defined only on an object that really is a Watcher, which passing this ensures.
    void Watch(rtl::ZuBBVar& var) { DoHook(var, static_cast<rtl::BBVarHook>(&Watcher::OnChange), this); }
    std::vector<rtl::ZuBBVar*> seen;
    std::function<void(rtl::ZuBBVar&)> then;
    bool unhookWhileCalled = false;
};

TEST(BBVar, AChangeRefreshesEveryHandleAndCallsEachHookOnce) {
    rtl::ZuBBVar first("test_hooked", "0", "", "", true);
    rtl::ZuBBVar second("test_hooked", true);
    Watcher watcher;
    watcher.DoHook(second, static_cast<rtl::BBVarHook>(&Watcher::OnChange), &watcher);
    // Clears the mark beforehand, so that IsChanged below can be true only because of the Set
    // through the other handle.
    first.MarkUnchanged(true);

    second.Set("5");
    EXPECT_EQ(first.GetInt(), 5);
    EXPECT_TRUE(first.IsChanged());
    EXPECT_EQ(watcher.seen, std::vector<rtl::ZuBBVar*>{&first}); // the handle bound first, not the one set

    // A hook that removes itself while called is gone after this change.
    watcher.unhookWhileCalled = true;
    first.Set("6");
    first.Set("7");
    EXPECT_EQ(watcher.seen.size(), 2u);
}

TEST(BBVar, AHookMayDestroyAnotherSubscriberOrChangeItsOwnVariable) {
    rtl::ZuBBVar var("test_rehooked", "0", "", "", true);
    {
        // The variable keeps its hooks in the order of the subscribers' addresses: the first member's runs first.
        struct {
            std::optional<Watcher> first, second;
        } pair;
        pair.first.emplace().Watch(var);
        pair.second.emplace().Watch(var);
        // The second watcher goes away while the variable is still working through its hooks. Its
        // own hook comes next in line and must not be called on the destroyed object.
        pair.first->then = [&](rtl::ZuBBVar&) { pair.second.reset(); };
        var.Set("1");
        var.Set("2");
        EXPECT_EQ(pair.first->seen.size(), 2u);
    }
    {
        // A hook that puts its variable back within bounds, and leaves during the change that it made.
        Watcher clamp;
        clamp.Watch(var);
        // Setting 15 calls the hook, which sets 10; that nested change calls it again, and 10 is
        // within bounds, so it unhooks. That makes two calls, and the later 20 adds none.
        clamp.then = [&](rtl::ZuBBVar& changed) {
            if (changed.GetInt() > 10)
                changed.Set("10");
            else
                clamp.Unhook(changed);
        };
        var.Set("15");
        EXPECT_EQ(var.GetInt(), 10);
        EXPECT_EQ(clamp.seen.size(), 2u);
        var.Set("20");
        EXPECT_EQ(clamp.seen.size(), 2u);
    }
}

TEST(BBVar, HooksThatKeepChangingVariablesStopAtADepthLimit) {
    zurtl_test::CapturedOutputs outputs;
    rtl::ZuBBVar ping("test_ping", "0", "", "", true), pong("test_pong", "0", "", "", true);
    Watcher pinger, ponger; // each answers a change of one by counting the other up
    pinger.Watch(ping);
    ponger.Watch(pong);
    pinger.then = [&](rtl::ZuBBVar& changed) { pong.Set(changed.GetInt() + 1); };
    ponger.then = [&](rtl::ZuBBVar& changed) { ping.Set(changed.GetInt() + 1); };
    EXPECT_FINISHES(10, [&] { ping.Set(1); });
    if (HasFailure()) return; // the same change here would take this process down

    // Changes 1 to 16 run their hooks; the seventeenth, of ping to 17, is kept without them.
    ping.Set(1);
    EXPECT_EQ(ping.GetInt(), 17);
    EXPECT_EQ(pong.GetInt(), 16);
    const std::string warning = "Hooks of test_ping not called: hooks change variables nested deeper than 16\n";
    EXPECT_EQ(outputs.TakeWarnings(), warning);
    ping.Set(100); // the depth was counted back down
    // Counting starts at 100 this time: change number n sets 99 + n, so the sixteenth, the last to
    // run its hook, sets pong to 115. Had the depth stayed up, pong would not have moved.
    EXPECT_EQ(pong.GetInt(), 115);
    EXPECT_EQ(outputs.TakeWarnings(), warning);
}

TEST(BBVar, ConsoleLinesShowAndListVariables) {
    zurtl_test::CapturedOutputs outputs;
    const rtl::ZuBBVar var("test_shown", "on", "AE", "a shown value", true);
    rtl::g_pProcessor->Execute("test_shown", 0);
    EXPECT_EQ(outputs.TakeLog(), "  test_shown 'on'\n");
    rtl::g_pProcessor->Execute("test_shown a b", 0);
    EXPECT_EQ(outputs.TakeLog(), "Unknown command: [test_shown]\n");

    std::ostringstream list;
    // The list holds variables of other tests too, so only one line is searched for. Flags have
    // fixed places, with a blank for one that is off: "AE" appears as "A  E".
    Registry().WriteList(list);
    EXPECT_NE(list.str().find("var \"test_shown\" \"on\" \"A  E\" \"a shown value\"\n"), std::string::npos);
}

} // namespace
