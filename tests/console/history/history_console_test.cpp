/*
 * Tests the history console from its input to what can be seen of it. Characters and keys go in
 * through the fixture, and the results are read from the edit line, the lines above it, the recent
 * list, the saved history and a processor that records what it is told to run. The lines above the
 * edit line are listed lowest first and the history newest first, so expected lists run backwards
 * in time. Table tests make a new console for each case, so that text and modes do not carry over.
 */
#include "console_fixture.h"

#include <tests/support/time_limit.h>

#include <zurtl/console/variables/bb_var.h>
#include <zurtl/script/lua/dispatcher.h>

#include <cctype>
#include <cstdio>

namespace console_test {
namespace {

using Lines = std::vector<std::string>;
using Runs = std::vector<std::pair<std::string, int>>;

// True when `text` follows `pattern`, in which each '0' stands for a digit.
bool Follows(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters because isdigit is undefined for negative values other than EOF, which
        // a plain char may hold.
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        // A '0' in the pattern accepts any digit, so a pattern cannot ask for a literal zero; all
        // other characters must match exactly.
        if (pattern[i] == '0' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

TEST_F(ConsoleTest, SubmittedLinesAreEchoedKeptAndRunWithoutThePrompt) {
    RecordingProcessor processor;
    Submit("quit"); // before the processor is handed over: echoed and kept only
    console_->SetProcessor(&processor);
    Submit("echo a; echo b");
    Submit("@print(1)"); // for the script engine: kept with its '@'
    Key(kConsoleEnter);  // the bare prompt

    // One run out of four submissions: the first came before there was a processor, the '@' line
    // goes to the script engine, and the bare prompt holds nothing to run.
    EXPECT_EQ(processor.executed, (Runs{{"echo a; echo b", ZuProcessor::kQueueBack}}));
    EXPECT_EQ(Shown(), (Lines{"^3]^7", "^3]^7@print(1)", "^3]^7echo a; echo b", "^3]^7quit"}));
    // The bare prompt is echoed above but does not enter the history.
    EXPECT_EQ(History(), (Lines{"^3]^7@print(1)", "^3]^7echo a; echo b", "^3]^7quit"}));
    EXPECT_EQ(EditLine(), "^3]^7");
}

TEST_F(ConsoleTest, LinesAfterAnAtRunOnTheSeniorScriptMachine) {
    RecordingProcessor processor;
    console_->SetProcessor(&processor);
    Submit("@set_bb_var('console_script_line', 'ran ' .. 6 * 7)");
    EXPECT_TRUE(processor.executed.empty());
    // The script leaves its result in a console variable, which is how the test can tell that the
    // line ran as Lua.
    const rtl::ZuBBVar line("console_script_line", true);
    EXPECT_STREQ(line.GetText().c_str(), "ran 42");
    // Ends the script machine that the line used, so that later tests do not meet its state.
    lua::KillAllGlobalMachines();
}

TEST_F(ConsoleTest, RecordedInputIsKeptButNotRun) {
    RecordingProcessor processor;
    console_->SetProcessor(&processor);
    Type("set x 1");
    console_->RecordInput();
    EXPECT_TRUE(processor.executed.empty());
    // RecordInput puts a backslash after the prompt. Unlike a submitted line, the text also stays
    // in the edit line afterwards.
    EXPECT_EQ(History(), (Lines{"^3]^7\\set x 1"}));
    EXPECT_EQ(EditLine(), "^3]^7\\set x 1");
}

TEST_F(ConsoleTest, HistoryHoldsEachLineOnceNewestFirstAndAtMost64) {
    Submit("a");
    Submit("b");
    Submit("a");
    // Submitting "a" again moves it to the front instead of adding a second copy.
    EXPECT_EQ(History(), (Lines{"^3]^7a", "^3]^7b"}));

    // With "a" and "b" already kept, 64 more lines would make 66, so the two oldest drop out and
    // line0 becomes the last.
    for (int i = 0; i < 64; ++i) Submit("line" + std::to_string(i));
    const Lines history = History();
    ASSERT_EQ(history.size(), 64u);
    EXPECT_EQ(history.front(), "^3]^7line63");
    EXPECT_EQ(history.back(), "^3]^7line0");
}

TEST_F(ConsoleTest, UpAndDownBrowseTheHistory) {
    Submit("a");
    Submit("b");
    // Up stops at the oldest entry and repeats it. Down past the newest gives the bare prompt and
    // stays there.
    const struct {
        int key;
        const char* line;
    } steps[] = {
        {kConsoleUp, "^3]^7b"},   {kConsoleUp, "^3]^7a"},  {kConsoleUp, "^3]^7a"},
        {kConsoleDown, "^3]^7b"}, {kConsoleDown, "^3]^7"}, {kConsoleDown, "^3]^7"},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        Key(s.key);
        std::size_t cursor = 0;
        EXPECT_EQ(EditLine(&cursor), s.line);
        // A recalled line puts the cursor at its end, and the offset counts the prompt.
        EXPECT_EQ(cursor, std::string(s.line).size());
    }
}

TEST_F(ConsoleTest, PrintsBreakIntoLinesOf255AndKeepTheUnfinishedLinePending) {
    const std::string longest(ZuHistoryConsoleImpl::kLineLength, 'x');
    // 300 characters give one line of 255 and 45 pending. A line feed right after a full line adds
    // no empty line. The cut at 2,559 makes ten lines of 255 and leaves 9 characters, which stay
    // pending because the line feed was cut off with the rest.
    const struct {
        const char* name;
        std::string text;
        Lines shown;  // lowest first
        Lines recent; // the pending text
    } cases[] = {
        {"a line and a pending one", "a\nb", {"a"}, {"b"}},
        {"300 characters", std::string(300, 'x'), {longest}, {std::string(45, 'x')}},
        {"a full line and its line feed", longest + "\n", {longest}, {}},
        {"a print is cut after 2,559 characters",
         std::string(3000, 'x') + "\n",
         Lines(10, longest),
         {std::string(9, 'x')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console_ = std::make_unique<ZuHistoryConsoleImpl>();
        console_->Printf("%s", c.text.c_str());
        EXPECT_EQ(Shown(60), c.shown);
        EXPECT_EQ(Recent(), c.recent);
    }
}

// Formats of strings alone take a shorter way than the rest; both must print what the C library prints.
TEST_F(ConsoleTest, PrintsFormatsAsTheCLibraryDoes) {
    const char* const null = nullptr;
    const struct {
        const char* format;
        const char* first;
        const char* second;
    } cases[] = {
        {"%s and %s", "one", "two"}, {"100%% of %s%s", "it", ""}, {"[%s]%s", null, "x"},
        {"%5s|%-4s|", "ab", "c"},    {"%.2s%s", "abcdef", "!"},   {"%s|%-4s|", "ab", "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        console_ = std::make_unique<ZuHistoryConsoleImpl>();
        char expected[64];
        // The expected text comes from the library at run time, so the table need not state what a
        // null string prints as.
        std::snprintf(expected, sizeof expected, c.format, c.first, c.second);
        console_->Printf(c.format, c.first, c.second);
        // Ends the line, since pending text is not among the lines that Shown returns.
        console_->Printf("\n");
        EXPECT_EQ(Shown(), Lines{expected});
    }
}

TEST_F(ConsoleTest, MessagesBeginWithTheirPrefixOnlyAtALineStart) {
    console_->BeginMessage(0);
    console_->Printf("careful\n");
    console_->BeginMessage(1);
    console_->Printf("bad\n");
    console_->Printf("half ");
    // "half " is still pending, so this message begins in the middle of a line and gets no prefix.
    console_->BeginMessage(1);
    console_->Printf("line\n");
    // 0 gives the warning prefix and 1 the error prefix; 7 stands for the values that give none.
    console_->BeginMessage(7);
    console_->Printf("plain\n");
    EXPECT_EQ(Shown(), (Lines{"plain", "half line", "^1Error! bad", "^3Warning! careful"}));
}

TEST_F(ConsoleTest, RecentListHoldsTheNewestLinesWithinItsSize) {
    VariableSetting size("con_floodSize", "3");
    console_->Printf("1\n2\n3\n4\n");
    EXPECT_EQ(Recent(), (Lines{"4", "3", "2"}));
    console_->Printf("5");
    EXPECT_EQ(Recent(), (Lines{"5", "3", "2"})); // the pending text stands in for the newest line

    // Zero and a negative size hold nothing and leave the variable as it is. A size above ten
    // holds ten lines, and the variable itself is set back to 10.
    const struct {
        const char* size;
        std::size_t held;
        int after;
    } sizes[] = {{"0", 0, 0}, {"-3", 0, -3}, {"12", 10, 10}, {"2", 2, 2}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        console_ = std::make_unique<ZuHistoryConsoleImpl>();
        console_->Printf("%s", std::string(12, '\n').c_str());
        // Raised first so that the list is well filled when the size under test is applied to it.
        size.Set("12");
        console_->Printf("%s", std::string(12, '\n').c_str());
        size.Set(s.size);
        console_->Printf("\n");
        EXPECT_EQ(Recent().size(), s.held);
        EXPECT_EQ(size.Get(), s.after);
    }
}

TEST_F(ConsoleTest, RecentLinesLeaveOneAtATimeAsTheirTimeRunsOut) {
    VariableSetting size("con_floodSize", "2");
    VariableSetting time("con_floodTime", "1");
    console_->Printf("old\nnew\n"); // at clock 0: due at 1000
    console_->TimeTick(1000);
    EXPECT_EQ(Recent(), (Lines{"new", "old"}));
    // Both lines were due at 1000 and were still there at exactly that time. The first later tick
    // takes away only the older one.
    console_->TimeTick(1001);
    EXPECT_EQ(Recent(), (Lines{"new"}));
    // The line that stays gets a new second from the tick that removed the other: 1001 + 1000 =
    // 2001. It is still held at that time and leaves at 2002.
    console_->TimeTick(2001);
    EXPECT_EQ(Recent(), (Lines{"new"}));
    console_->TimeTick(2002);
    EXPECT_TRUE(Recent().empty());
}

TEST_F(ConsoleTest, LogTimePutsTheTimeBeforeEachLineEverywhere) {
    VariableSetting logTime("con_logTime", "1");
    console_->Printf("x\n");
    const Lines shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    // The time differs from run to run, so only its shape is compared.
    EXPECT_TRUE(Follows(shown[0], "[00:00:00 00.00.0000] x")) << shown[0];
    // The window and the log must repeat the very text of the view, so the time is taken once for
    // each line and not once for each destination.
    EXPECT_EQ(desktop_.consoles.at(0).appended, (Lines{shown[0] + "\n"}));
    console_->TimeTick(1);
    EXPECT_EQ(zurtl_test::ReadWholeFile("logs/console.log"), shown[0] + "\r\n");
}

TEST_F(ConsoleTest, KeysEditTheLine) {
    const std::string prompt = ZuHistoryConsole::kPrompt;
    const unsigned control = kConsoleControl;
    // One editing session: the keys to press, then the whole edit line and the cursor's offset in
    // it.
    struct Case {
        const char* name;
        std::function<void()> keys;
        std::string line;
        std::size_t cursor;
    };
    // Offsets count the five characters of the prompt, so a cursor after "ab" is at 7, and a line
    // of 255 has room for 250 typed ones. Key 8 is backspace. In "ab cd ef" two control-Lefts go
    // from 13 to 11 and then 8, the start of "cd", and control-Right returns to 11.
    const Case cases[] = {
        {"typing inserts at the cursor", [&] { Type("ac"), Key(kConsoleLeft), Type("b"); }, prompt + "abc", 7},
        {"overwrite replaces, then appends", [&] { Type("abc"), Key(kConsoleHome), Key(kConsoleInsert), Type("xyz1"); },
         prompt + "xyz1", 9},
        {"backspace stops at the prompt", [&] { Type("ab"), Key(8), Key(8), Key(8); }, prompt, 5},
        {"control backspace deletes the last word", [&] { Type("ab cd"), Key(8, control); }, prompt + "ab ", 8},
        {"control backspace over blanks only", [&] { Type("   "), Key(8, control); }, prompt, 5},
        {"control arrows move by words",
         [&] { Type("ab cd ef"), Key(kConsoleLeft, control), Key(kConsoleLeft, control), Key(kConsoleRight, control); },
         prompt + "ab cd ef", 11},
        {"delete takes the character at the cursor", [&] { Type("abc"), Key(kConsoleHome), Key(kConsoleDelete); },
         prompt + "bc", 5},
        {"home, end and right at the end",
         [&] { Type("abc"), Key(kConsoleHome), Key(kConsoleEnd), Key(kConsoleRight); }, prompt + "abc", 8},
        {"left stops at the prompt", [&] { Type("a"), Key(kConsoleLeft), Key(kConsoleLeft); }, prompt + "a", 5},
        {"keypad keys act while num lock is off",
         [&] { Type("abc"), Key(kConsoleKeypad0 + 7), Key(kConsoleKeypad0 + 1, kConsoleNumLock); }, prompt + "abc", 5},
        {"only printable characters are typed", [&] { Type("a\tb\x7f\x80"); }, prompt + "ab", 7},
        {"the line holds 255 characters", [&] { Type(std::string(300, 'z')); }, prompt + std::string(250, 'z'), 255},
        {"escape clears the line", [&] { Type("abc"), Key(kConsoleEscape); }, prompt, 5},
        {"codes above a byte are no characters",
         [&] {
             // Both codes have a letter in their low eight bits, so a console that merely cut them
             // to a byte would type "ab".
             console_->OnInput(kConsoleCharacter, 'a' + 0x100, 0), console_->OnInput(kConsoleCharacter, 'b' - 0x100, 0);
         },
         prompt, 5},
        {"other control characters type", [&] { console_->OnInput(kConsoleCharacter, 'x', control); }, prompt + "x", 6},
        {"other kinds of events are ignored",
         [&] { console_->OnInput(2, 'a', 0), console_->OnInput(-1, 'a', 0), console_->OnInput(4, 'a', 0); }, prompt, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrite mode and typed text would otherwise reach the next case.
        console_ = std::make_unique<ZuHistoryConsoleImpl>();
        c.keys();
        std::size_t cursor = 0;
        EXPECT_EQ(EditLine(&cursor), c.line);
        EXPECT_EQ(cursor, c.cursor);
    }
}

TEST_F(ConsoleTest, TheCursorCharacterTellsInsertFromOverwrite) {
    Type("ab");
    EXPECT_EQ(Drawn(), "^3]^7ab\x0e");
    Key(kConsoleInsert);
    Key(kConsoleLeft);
    // The cursor character is inserted before the character it stands on and does not hide it, so
    // the "b" is still drawn.
    EXPECT_EQ(Drawn(), "^3]^7a\x0f"
                       "b");
}

TEST_F(ConsoleTest, ScrollingStaysWithinTheLinesThatExist) {
    const std::string marker = ZuHistoryConsoleImpl::kScrolledMarker;
    Key(kConsolePageUp); // before any drawing the page is empty
    for (int i = 0; i < 100; ++i) console_->Printf("line %d\n", i);
    // Nothing has been drawn yet, so this page is empty as well and the view stays at the bottom.
    Key(kConsolePageUp);
    EXPECT_EQ(Shown(10).front(), "line 99");

    Key(kConsolePageUp); // the last view had 10 rows: 8 lines a page while at the bottom
    Lines shown = Shown(10);
    EXPECT_EQ(shown.at(0), marker);
    EXPECT_EQ(shown.at(1), "line 90");

    Key(kConsoleHome, kConsoleControl);
    shown = Shown(10);
    EXPECT_EQ(shown.front(), marker);
    EXPECT_EQ(shown.back(), "line 0");
    for (int i = 0; i < 20; ++i) Key(kConsoleUp, kConsoleControl);
    Key(kConsolePageUp);
    EXPECT_EQ(Shown(10), shown);

    Key(kConsoleDown, kConsoleControl);
    EXPECT_EQ(Shown(10).at(1), "line 8");
    Key(kConsoleEnd, kConsoleControl);
    EXPECT_EQ(Shown(10).front(), "line 99");
    Key(kConsolePageUp);
    console_->Printf("new\n"); // a new line brings the view to the bottom
    EXPECT_EQ(Shown(10).front(), "new");
}

TEST_F(ConsoleTest, APageKeyScrollsAHugePageAtOnce) {
    for (int i = 0; i < 100; ++i) console_->Printf("line %d\n", i);
    EXPECT_FINISHES(10, [this] {
        // The number fits an unsigned int but not a signed one of 32 bits. Scrolling must be
        // bounded by the lines that exist, since stepping through four billion rows would outlast
        // the time limit.
        const unsigned kHugePage = 4000000000;
        console_->GetDrawInfo(kHugePage);
        Key(kConsolePageUp);
        Key(kConsolePageDown);
        Key(kConsolePageUp);
    });
}

TEST_F(ConsoleTest, AFewLinesDoNotScrollAndAWrappedRingStopsAtItsOldestLine) {
    console_->Printf("a\nb\n");
    Shown(10);
    Key(kConsoleUp, kConsoleControl);
    Key(kConsolePageUp);
    Key(kConsoleHome, kConsoleControl);
    // Both lines fit in the view, so none of the keys moves it and no marker appears.
    EXPECT_EQ(Shown(10), (Lines{"b", "a"}));

    // 7,010 lines are printed and 7,000 - 2 = 6,998 can be kept, so the oldest one left is number
    // 7,010 - 6,998 = 12.
    const int printed = ZuHistoryConsoleImpl::kRingSlots + 10;
    for (int i = 0; i < printed; ++i) console_->Printf("line %d\n", i);
    Shown(10);
    Key(kConsoleHome, kConsoleControl);
    for (int i = 0; i < 20; ++i) Key(kConsolePageUp);
    const Lines shown = Shown(10);
    EXPECT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.back(), "line 12"); // of 7,000 slots, one is the next to write and one the start marker

    console_->Clear();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ConsoleTest, TabCompletesOneNameAndListsSeveral) {
    RecordingProcessor processor;
    Type("cw_s");
    Key(kConsoleTab); // no processor yet
    EXPECT_EQ(EditLine(), "^3]^7cw_s");

    console_->SetProcessor(&processor);
    Key(kConsoleTab);
    std::size_t cursor = 0;
    // cw_save and cw_snapshot share no more than what was typed, so only the backslash is added
    // and the cursor is at 5 + 1 + 4 = 10. The line is echoed and the names go to the log.
    EXPECT_EQ(EditLine(&cursor), "^3]^7\\cw_s");
    EXPECT_EQ(cursor, 10u);
    EXPECT_EQ(Shown(), (Lines{"^3]^7\\cw_s"}));
    EXPECT_EQ(outputs_.TakeLog(), "  cw_save\n  cw_snapshot\n");

    Key(kConsoleEscape);
    Type("qui");
    Key(kConsoleTab);
    // A single match is completed and followed by a space, ready for an argument: 5 + 1 + 4 + 1 =
    // 11.
    EXPECT_EQ(EditLine(&cursor), "^3]^7\\quit ");
    EXPECT_EQ(cursor, 11u);

    Key(kConsoleEscape);
    Type("zzz");
    Key(kConsoleTab);
    // Without a match the backslash is still added, but nothing is listed.
    EXPECT_EQ(EditLine(), "^3]^7\\zzz");
    EXPECT_EQ(outputs_.TakeLog(), "");
}

TEST_F(ConsoleTest, ControlVTypesTheClipboardAndControlCCopiesTheLine) {
    console_->OnInput(kConsoleCharacter, 'c', kConsoleControl); // nothing after the prompt: nothing copied
    EXPECT_EQ(desktop_.clipboard, "");
    desktop_.clipboard = "ab\ncd";
    // The line feed in the clipboard is not typed and does not submit the line. Upper-case letters
    // serve for both commands here, while the copy above was asked for with a small one.
    console_->OnInput(kConsoleCharacter, 'V', kConsoleControl);
    EXPECT_EQ(EditLine(), "^3]^7abcd");
    // Emptied so that the next check cannot pass on the old content. The copy leaves out the
    // prompt.
    desktop_.clipboard.clear();
    console_->OnInput(kConsoleCharacter, 'C', kConsoleControl);
    EXPECT_EQ(desktop_.clipboard, "abcd");
}

TEST_F(ConsoleTest, ActivationTellsTheDispatcherAndDropsTheOpeningKey) {
    struct Dispatcher : in::ZuInputDispatcher {
        std::vector<bool> told;
        void OnActivate(in::ZuInputUser&, bool active) override { told.push_back(active); }
    } dispatcher;
    console_->SetDispatcher(&dispatcher);
    // The backquote plays the key that opens the console: its character arrives before the
    // activation, which must take it off the line again.
    Type("ab`");
    console_->SetActive(true);
    EXPECT_TRUE(console_->IsActive());
    EXPECT_EQ(EditLine(), "^3]^7ab");
    console_->SetActive(false);
    EXPECT_FALSE(console_->IsActive());
    // Deactivation removes nothing, so the text is there when the console is opened again.
    EXPECT_EQ(EditLine(), "^3]^7ab");
    EXPECT_EQ(dispatcher.told, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace console_test
