/*
 * Checks the console processor by the text it prints and the calls its commands receive:
 * splitting, queueing, registration, aliases, tracing and completion, with the tokenizer on its
 * own at the end. Execute either runs a line at once or queues it for a tick. Each Take call
 * returns what was captured since the last one and empties it, so the order of runs and checks
 * matters. The processor and the variable registry are shared by the tests, so test commands have
 * names of their own and changed variables are set back.
 */
#include <zurtl/console/commands/processor_impl.h>
#include <zurtl/console/commands/tokenizer.h>
#include <zurtl/console/variables/bb_var.h>
#include <zurtl/console/variables/bb_var_registry.h>
#include <zurtl/core/exception.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/text/partial_match.h>

#include <tests/support/captured_outputs.h>
#include <tests/support/time_limit.h>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shared by the tests through Record; SetUp empties it so that each test sees only its own calls.
std::vector<std::string> g_calls;

// Reads userData as a C string, so commands registered here with a null userData are only listed,
// never run.
void Record(void* userData, const char* line) {
    g_calls.push_back(std::string(static_cast<const char*>(userData)) + ":" + line);
}

// Registers from a load-time constructor, as other units of a host do; the processor must already work then.
const struct LoadTimeRegistration {
    LoadTimeRegistration() {
        rtl::g_pProcessor->RegisterCommand("test_loadTime", Record, const_cast<char*>("load"), "E", "made at load");
    }
} s_loadTime;

class Processor : public testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }

    static void Run(const char* text, int mode = ZuProcessor::kRunNow) { rtl::g_pProcessor->Execute(text, mode); }
    // Stands in for a frame: it runs what is queued, up to the next wait.
    static void Tick() { ZuProcessorImpl::Instance().TimeTick(); }

    zurtl_test::CapturedOutputs outputs_;
};

TEST_F(Processor, CommandsRegisteredAtLoadRun) {
    Run("test_loadTime now");
    EXPECT_EQ(g_calls, std::vector<std::string>{"load:test_loadTime now"});
}

TEST_F(Processor, SplitsLinesIntoCommandsAndWords) {
    // Quotes protect semicolons, and \" inside them is a literal quote. Empty pieces are skipped,
    // and a // comment ends at the semicolon, so "echo c" still runs. Echo puts a space after each
    // word, which is why an empty word gives " a \n" while echo without words prints nothing.
    const struct {
        const char* text;
        const char* log;
    } cases[] = {
        {"echo a;echo b", "a \nb \n"},
        {"echo \"a;b\"", "a;b \n"},
        {"echo \"say \\\"x;y\\\"\"", "say \"x;y\" \n"},
        {"   \t ", ""},
        {"echo a;; ;echo b", "a \nb \n"},
        {"echo a//b;echo c", "a \nc \n"},
        {"echo /*x*/ y", "y \n"},
        {"echo \"\" a", " a \n"},
        {"echo", ""},
        {"nosuchthing 1 2", "Unknown command: [nosuchthing]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Run(c.text);
        EXPECT_EQ(outputs_.TakeLog(), c.log);
    }
    // Null text is accepted and does nothing.
    rtl::g_pProcessor->Execute(static_cast<const char*>(nullptr), ZuProcessor::kRunNow);
    EXPECT_EQ(outputs_.TakeLog(), "");
}

TEST_F(Processor, WaitDefersTheRestToTheNextTick) {
    // Even in a line run at once, wait moves the remaining pieces to the queue, so the processor
    // is not idle until the tick has run them.
    Run("wait;echo x");
    EXPECT_EQ(outputs_.TakeLog(), "");
    EXPECT_FALSE(ZuProcessorImpl::Instance().IsIdle());
    Tick();
    EXPECT_EQ(outputs_.TakeLog(), "x \n");
    EXPECT_TRUE(ZuProcessorImpl::Instance().IsIdle());

    // Inside a tick, a queued wait ends the tick's work; the rest runs one frame later.
    Run("echo 1;wait;echo 2", ZuProcessor::kQueueBack);
    EXPECT_EQ(outputs_.TakeLog(), "");
    Tick();
    EXPECT_EQ(outputs_.TakeLog(), "1 \n");
    // A line run at once does not wait behind the queue: "now" prints while "echo 2" is still held
    // back.
    Run("echo now");
    EXPECT_EQ(outputs_.TakeLog(), "now \n");
    Tick();
    EXPECT_EQ(outputs_.TakeLog(), "2 \n");
    Tick();
    EXPECT_EQ(outputs_.TakeLog(), "");
}

TEST_F(Processor, QueueingFirstPutsPiecesInReverseAheadOfTheQueue) {
    Run("echo 3", ZuProcessor::kQueueBack);
    // Each piece goes to the front in turn: 1 lands before 3, then 2 before 1, which gives 2, 1,
    // 3.
    Run("echo 1;echo 2", ZuProcessor::kQueueFirst);
    Tick();
    EXPECT_EQ(outputs_.TakeLog(), "2 \n1 \n3 \n");
}

TEST_F(Processor, TheLifeCycleTickRunsTheQueue) {
    Run("echo queued", ZuProcessor::kQueueBack);
    rtl::TimeTick();
    EXPECT_EQ(outputs_.TakeLog(), "queued \n");
}

TEST_F(Processor, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    rtl::g_pProcessor->RegisterCommand("test_Foo", Record, const_cast<char*>("first"), 0u, "");
    // The second registration replaces the user data and the help but keeps the spelling
    // "test_Foo". The callback receives the line as typed, here in capitals.
    rtl::g_pProcessor->RegisterCommand("test_foo", Record, const_cast<char*>("second"), 0u, "help");
    Run("TEST_FOO x");
    EXPECT_EQ(g_calls, std::vector<std::string>{"second:TEST_FOO x"});

    std::ostringstream list;
    rtl::g_pProcessor->WriteCommandList(list);
    EXPECT_NE(list.str().find("cmd \"test_Foo\" \"  \" \"help\"\n"), std::string::npos);
    // The middle column holds the flags: "E" shows as " E", and no flags as two spaces.
    EXPECT_NE(list.str().find("cmd \"test_loadTime\" \" E\" \"made at load\"\n"), std::string::npos);
    EXPECT_EQ(list.str().find("test_foo"), std::string::npos);
}

TEST_F(Processor, UnregistersOnlyTheFirstMatchInNameOrder) {
    char data[] = "shared";
    // Registered out of order, with the same callback and data, so that the removal of test_u_a
    // shows the choice goes by name and not by time of registration.
    for (const char* name : {"test_u_c", "test_u_a", "test_u_b"})
        rtl::g_pProcessor->RegisterCommand(name, Record, data, 0u, "");
    rtl::g_pProcessor->UnregisterCommand(Record, data);
    Run("test_u_a;test_u_b;test_u_c");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"shared:test_u_b", "shared:test_u_c"}));
    EXPECT_EQ(outputs_.TakeLog(), "Unknown command: [test_u_a]\n");
}

TEST_F(Processor, ReportsCommandsWithoutCallback) {
    // A null callback still makes a known command; running it gives a warning and not "Unknown
    // command".
    rtl::g_pProcessor->RegisterCommand("test_dangling", nullptr, nullptr, 0u, "");
    Run("test_dangling");
    EXPECT_EQ(outputs_.TakeWarnings(), "Command test_dangling is not connected\n");
}

TEST_F(Processor, ListsCommandsInNameOrderWithTheirColours) {
    rtl::g_pProcessor->RegisterCommand("test_dev", Record, nullptr, "d", "secret");
    Run("cmdlist");
    const std::string log = outputs_.TakeLog();
    std::vector<std::size_t> positions;
    // The colour follows the flags: ^3 for the developer flag "d", ^2 for "E", and none for
    // commands without flags.
    for (const char* name : {"  alias^6  :  Create", "  cmdlist^6", "  echo^6", "  exec^6",
                             "  ^3test_dev^7^6  :  secret\n", "  ^2test_loadTime^7^6  :  made at load\n", "  wait^6"})
        positions.push_back(log.find(name));
    // Each name must be found, and later in the log than the one before it; the ASSERT keeps npos
    // out of the comparison.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(positions[i], std::string::npos);
        if (i > 0) { EXPECT_LT(positions[i - 1], positions[i]); }
    }
    std::size_t lines = 0;
    for (char c : log) lines += c == '\n';
    // Each command takes one line and the total takes one more, so 8 newlines mean 7 commands.
    // Counting them keeps the test independent of what other tests registered.
    EXPECT_NE(log.find("  " + std::to_string(lines - 1) + " commands\n"), std::string::npos);
}

TEST_F(Processor, AliasesRunTheirTextAndRefuseToRecurse) {
    Run("alias test_greet \"echo hello; echo world\"");
    Run("test_greet");
    EXPECT_EQ(outputs_.TakeLog(), "hello \nworld \n");

    Run("alias test_greet");
    EXPECT_EQ(outputs_.TakeLog(), "test_greet: echo hello; echo world\n");
    Run("alias test_nothing");
    EXPECT_EQ(outputs_.TakeLog(), "test_nothing is undefined\n");

    // Only the inner call is refused: the warning replaces it, and the outer run goes on to "out".
    Run("alias test_loop \"echo in; test_loop; echo out\"");
    Run("test_loop");
    EXPECT_EQ(outputs_.TakeLog(), "in \nout \n");
    EXPECT_EQ(outputs_.TakeWarnings(), "Alias call recursion on test_loop\n");

    // Redefining an alias replaces its text and says so in the log; the first definition above
    // logged nothing.
    Run("alias test_greet \"echo bye\"");
    EXPECT_EQ(outputs_.TakeLog(), "alias: \"test_greet\" exist, so update its commands\n");
    Run("test_greet");
    EXPECT_EQ(outputs_.TakeLog(), "bye \n");
}

// Defines test_chain0 to run test_chain1, and so on; the last one echoes "end".
void DefineAliasChain(int length) {
    const auto define = [](int i, const std::string& text) {
        rtl::g_pProcessor->Execute(("alias test_chain" + std::to_string(i) + " " + text).c_str(), ZuProcessor::kRunNow);
    };
    for (int i = 0; i < length; ++i) define(i, "test_chain" + std::to_string(i + 1));
    // The quotes make "echo end" one word, since the text contains a space.
    define(length, "\"echo end\"");
}

TEST_F(Processor, AliasChainsStopAtTheirDepthLimitAndTheLineGoesOn) {
    // Links 0 to 63 make 64 nested aliases, so link 64 is refused and "end" is not printed. The
    // rest of the typed line still runs.
    DefineAliasChain(100);
    // Drops whatever the definitions logged, so that the next check sees only the run.
    outputs_.TakeLog();
    Run("test_chain0; echo after");
    EXPECT_EQ(outputs_.TakeLog(), "after \n");
    EXPECT_EQ(outputs_.TakeWarnings(), "Alias test_chain64 not run: aliases nest deeper than 64\n");
    // Links 40 to 100 are 61 aliases deep, within the limit, provided the refused run left no
    // depth behind.
    Run("test_chain40"); // the depth was counted back down
    EXPECT_EQ(outputs_.TakeLog(), "end \n");

    // Far more links than the limit: defining them and running the first must still come to an
    // end.
    EXPECT_FINISHES(30, [] {
        DefineAliasChain(10000);
        Run("test_chain0");
    });
}

TEST_F(Processor, AliasesAndCommandsShareNames) {
    // The command existed first, so the alias is refused and echo keeps working.
    Run("alias echo \"wait\"");
    EXPECT_EQ(outputs_.TakeWarnings(), "Name: \"echo\" is already used as a command\n");
    Run("echo still");
    EXPECT_EQ(outputs_.TakeLog(), "still \n");

    // An alias defined before a command of the same name hides it.
    Run("alias test_hidden \"echo alias\"");
    rtl::g_pProcessor->RegisterCommand("test_hidden", Record, const_cast<char*>("cmd"), 0u, "");
    Run("test_hidden");
    EXPECT_EQ(outputs_.TakeLog(), "alias \n");
    EXPECT_TRUE(g_calls.empty());
}

void Throw(void*, const char*) { throw std::runtime_error("boom"); }

// The exception leaves through Execute and drops the rest of both the alias and the line. The
// second pass would warn of recursion if the alias were still marked as running, and would log
// more than "before" if the dropped pieces had been queued.
TEST_F(Processor, AnAliasInterruptedByAnExceptionRunsAgain) {
    rtl::g_pProcessor->RegisterCommand("test_throw", Throw, nullptr, 0u, "");
    Run("alias test_fragile \"echo before; test_throw; echo after\"");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_THROW(Run("test_fragile; echo never"), std::runtime_error);
        EXPECT_EQ(outputs_.TakeLog(), "before \n");
        EXPECT_EQ(outputs_.TakeWarnings(), "");
    }
}

TEST_F(Processor, TracesCommandsWhenAsked) {
    auto& registry = rtl::BBVarRegistry::Instance();
    ASSERT_EQ(registry.SetValue("rtl_debugProcessor", "1"), rtl::kOk);
    Run("echo traced");
    // Tracing goes off before the log is read, so one comparison covers both states: only the
    // first echo has a trace line.
    ASSERT_EQ(registry.SetValue("rtl_debugProcessor", "0"), rtl::kOk);
    Run("echo quiet");
    EXPECT_EQ(outputs_.TakeLog(), "RTL processor: executing echo traced\ntraced \nquiet \n");
    Run("rtl_private");
    EXPECT_EQ(outputs_.TakeLog(), "You are developer? Really? Cool!!!\n");
}

TEST_F(Processor, TheFirstRequestForTheProcessorRegistersTheVariableCommands) {
    // Needs a processor that rtl::GetProcessor has not yet been asked for in this process. The
    // other tests here go through rtl::g_pProcessor; a call to GetProcessor in one that runs
    // earlier would make this check fail.
    std::ostringstream before;
    rtl::g_pProcessor->WriteCommandList(before);
    EXPECT_EQ(before.str().find("cmd \"set\""), std::string::npos);

    ZuProcessor* processor = rtl::GetProcessor();
    EXPECT_EQ(processor, rtl::g_pProcessor);
    std::ostringstream after;
    processor->WriteCommandList(after);
    for (const char* name : {"cycle", "dec", "declare", "inc", "rtl_resetCVars", "set", "seta", "toggle", "varlist"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(after.str().find("cmd \"" + std::string(name) + "\" \"  \""), std::string::npos);
    }

    // A second request gives the same processor and leaves the list unchanged.
    EXPECT_EQ(rtl::GetProcessor(), processor);
    std::ostringstream again;
    processor->WriteCommandList(again);
    EXPECT_EQ(again.str(), after.str());
}

TEST_F(Processor, CompletesCommandsAndVariablesButDeveloperOnesOnlyInDeveloperMode) {
    rtl::g_pProcessor->RegisterCommand("test_mDev", Record, nullptr, "D", "hidden");
    rtl::g_pProcessor->RegisterCommand("test_mCmd", Record, nullptr, "", "");
    const rtl::ZuBBVar plain("test_mVar", "1", "E", "a variable", true);
    const rtl::ZuBBVar secret("test_mSecret", "2", "D", "", true);

    // With false the matches are counted but not printed. The two entries flagged "D" are left
    // out, and the common beginning of test_mCmd and test_mVar comes back in their spelling, not
    // as the typed "TEST_m".
    ZuPartialMatch counting("TEST_m", false);
    rtl::g_pProcessor->ListMatches(counting);
    EXPECT_EQ(counting.NumMatches(), 2u);
    EXPECT_STREQ(counting.GetMatched(), "test_m");
    EXPECT_EQ(outputs_.TakeLog(), "");

    auto& registry = rtl::BBVarRegistry::Instance();
    // Developer mode lets the two "D" entries in, which makes four; it is switched off again
    // because the registry is shared.
    ASSERT_EQ(registry.SetValue("rtl_developer", "1"), rtl::kOk);
    ZuPartialMatch listing("test_m", true);
    rtl::g_pProcessor->ListMatches(listing);
    ASSERT_EQ(registry.SetValue("rtl_developer", "0"), rtl::kOk);
    EXPECT_EQ(listing.NumMatches(), 4u);
    EXPECT_EQ(outputs_.TakeLog(), "  test_mCmd\n"
                                  "  ^3test_mDev^7^6  :  hidden\n"
                                  "  ^3test_mSecret^7 \"2\" default: 2\n"
                                  "  ^2test_mVar^7 \"1\" default: 1^6  :  a variable\n");
}

TEST(Tokenizer, KeepsAtMostFortyWordsInItsBuffer) {
    std::string line;
    // Makes w0 to w40, one word more than fits. The last is dropped, and its index gives an empty
    // string.
    for (int i = 0; i < 41; ++i) line += "w" + std::to_string(i) + " ";
    const ZuTokenizer many(line.c_str());
    EXPECT_EQ(many.Argc(), 40);
    EXPECT_STREQ(many[39], "w39");
    EXPECT_STREQ(many[40], "");

    // 300 + 1 bytes, then 211 of the next word's 300, terminated: the buffer's 513 bytes are full.
    const std::string word(300, 'x');
    const ZuTokenizer longWords((word + " " + word + " y").c_str());
    EXPECT_EQ(longWords.Argc(), 2);
    EXPECT_EQ(std::string(longWords[0]), word);
    EXPECT_EQ(std::string(longWords[1]), std::string(211, 'x'));

    // A null line gives no words, like an empty one.
    const ZuTokenizer none(nullptr);
    EXPECT_EQ(none.Argc(), 0);
}

} // namespace
