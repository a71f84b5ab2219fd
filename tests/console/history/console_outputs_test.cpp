/*
 * Checks what the warning and error outputs do over different targets: over a console they put a
 * prefix before the line, and over a plain string output they pass the text on unchanged.
 */
#include "console_fixture.h"

#include <zurtl/core/text/output_sinks.h>

namespace console_test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(ConsoleTest, ConsoleOutputsPrintIntoTheConsoleWithTheirPrefixes) {
    ZuHistoryConsoleOutput toConsole(console_.get());
    ZuWarningOutput warnings(toConsole);
    ZuThrowErrorOutput errors(toConsole);
    EXPECT_EQ(toConsole.GetConsole(), console_.get());

    toConsole << "value " << 3 << endl;
    warnings << "low "
             << "memory" << endl; // one prefix for the line
    errors << "lost" << endl;
    // The lowest line comes first, so the three prints appear in reverse order.
    EXPECT_EQ(Shown(), (Lines{"^1Error! lost", "^3Warning! low memory", "value 3"}));
}

TEST_F(ConsoleTest, WithoutAConsoleTheOutputsForwardOrDrop) {
    ZuStringOutput plain;
    ZuWarningOutput warnings(plain);
    ZuThrowErrorOutput errors(plain);
    warnings << "w" << endl;
    errors << "e" << endl;
    EXPECT_EQ(plain.GetString(), "w\ne\n");

    ZuHistoryConsoleOutput nowhere(nullptr);
    ZuWarningOutput overNowhere(nowhere);
    nowhere << "dropped" << endl;
    overNowhere << "dropped" << endl;
    // The fixture's console exists all along, so its empty view shows that an output made with
    // null does not fall back to it.
    EXPECT_TRUE(Shown().empty());
}

} // namespace
} // namespace console_test
