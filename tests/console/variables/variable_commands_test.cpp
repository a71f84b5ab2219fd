/*
 * Drives the console commands that declare, set, step, cycle, toggle and reset variables, from the
 * typed line to the stored value and the printed text. Each test starts the library in a temporary
 * user folder and shuts it down again. Taking the captured log or warnings also empties them, so
 * each check sees only what was printed since the one before.
 */
#include <zurtl/console/commands/processor.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/core/life_cycle.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class VariableCommands : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kDefault, "ConsoleTest", rtl::kInterfaceVersion), rtl::kOk);
        processor_ = rtl::GetProcessor();
    }
    // Runs even if Init failed in SetUp. The members are destroyed after it, so the user folder
    // and the captured outputs still exist while the library shuts down.
    void TearDown() override { rtl::Release(); }

    void Run(const std::string& line) { processor_->Execute(line.c_str(), ZuProcessor::kRunNow); }
    static com::zustring Value(const char* name) { return rtl::BBVarRegistry::Instance().GetText(name); }

    zurtl_test::TempUserFolder userFolder_;
    zurtl_test::CapturedOutputs outputs_;
    ZuProcessor* processor_ = nullptr;
};

TEST_F(VariableCommands, CycleStepsThroughAList) {
    // The last entry wraps round to the first, and a value that is not listed also leads to the
    // first. In "1 1 2" the step goes from the first match to its neighbour, which is 1 again. An
    // empty list leaves the value alone.
    const struct {
        const char* before;
        const char* list;
        const char* after;
        const char* warning;
    } cases[] = {
        {"2", "1 2 3", "3", ""},
        {"3", "1 2 3", "1", ""},
        {"5", "1 2 3", "1", "cycle: \"5\" not found in list, swithing to first (default) entry in list.\n"},
        {"1", "1 1 2", "1", "cycle: more then one \"1\" in list.\n"},
        {"1", "", "1", "cycle: empty list.\n"},
    };
    const rtl::ZuBBVar var("test_cycled", "1", "", "", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " in " + c.list);
        Run(std::string("set test_cycled ") + c.before);
        // The quotes make the list a single argument; without them its entries would count as
        // separate ones.
        Run(std::string("cycle test_cycled \"") + c.list + "\"");
        EXPECT_EQ(var.GetText(), c.after);
        EXPECT_EQ(outputs_.TakeWarnings(), c.warning);
    }
    Run("cycle test_nothing \"1 2\"");
    EXPECT_EQ(outputs_.TakeWarnings(), "cycle: undeclared variable \"test_nothing\".\n");
}

TEST_F(VariableCommands, StepAndToggleNumbers) {
    const rtl::ZuBBVar var("test_stepped", "1", "", "", true);
    Run("inc test_stepped 0.5");
    EXPECT_EQ(var.GetText(), "1.5");
    // Without a step, dec takes 1 away: 1.5 becomes 0.5.
    Run("dec test_stepped");
    EXPECT_EQ(var.GetText(), "0.5");
    Run("toggle test_stepped");
    EXPECT_EQ(var.GetText(), "1"); // 0.5 reads as the integer 0
    Run("toggle test_stepped");
    EXPECT_EQ(var.GetText(), "0");
    Run("dec test_nothing");
    Run("toggle test_nothing");
    EXPECT_EQ(outputs_.TakeWarnings(),
              "Undeclared variable: \"test_nothing\"\nUndeclared variable: \"test_nothing\"\n");
}

TEST_F(VariableCommands, DeclareSetAndReset) {
    Run("declare test_declared 4");
    Run("declare test_declared 9 A");
    EXPECT_EQ(Value("test_declared"), "4");
    EXPECT_EQ(rtl::BBVarRegistry::Instance().Find("test_declared")->GetFlags(), 0u);

    Run("declare test_keptN 1 N; declare test_keptD 1 D; declare test_keptA 1 A");
    Run("set test_declared 5; set test_keptN 2; set test_keptD 2; set test_keptA 2");
    EXPECT_EQ(Value("test_declared"), "5");
    // Reset spares the variables flagged D or A, which keep their 2; those with N or no flag
    // return to their defaults.
    Run("rtl_resetCVars");
    EXPECT_EQ(Value("test_declared"), "4");
    EXPECT_EQ(Value("test_keptN"), "1");
    EXPECT_EQ(Value("test_keptD"), "2");
    EXPECT_EQ(Value("test_keptA"), "2");

    Run("set test_nothing 1");
    EXPECT_EQ(outputs_.TakeWarnings(), "Failed to alter variable: \"test_nothing\"\n");
    // Unlike set, seta on an undeclared name does not fail: the value is kept, and the declaration
    // with A below takes it instead of its default 0.
    Run("seta test_later 3");
    EXPECT_EQ(outputs_.TakeWarnings(), "");
    Run("declare test_later 0 A");
    EXPECT_EQ(Value("test_later"), "3");
    EXPECT_EQ(outputs_.TakeLog(), "");
}

TEST_F(VariableCommands, WrongArgumentCountsPrintTheUsage) {
    const struct {
        const char* line;
        const char* usage;
    } cases[] = {
        {"declare x", "declare \"varname\" \"defaultValue\" [\"flags\"]\n"},
        {"set x", "set <varname> <newvalue>\n"},
        {"seta x 1 2", "seta <varname> <newvalue>\n"},
        {"toggle", "toggle <varname>\n"},
        {"cycle x", "cycle <varname> <list>\n"},
        {"inc x 1 2", "inc <varname> [step]\n"},
        {"dec", "dec <varname> [step]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Run(c.line);
        EXPECT_EQ(outputs_.TakeLog(), c.usage);
        // The name x is not declared, yet no warning about it appears: the argument count is
        // checked before the variable is looked up.
        EXPECT_EQ(outputs_.TakeWarnings(), "");
    }
}

} // namespace
