/*
 * Checks the texts that describe a fault: its reason, its registers and the lines of its stack.
 * Most tests build a record with Fault and match the returned text by position or by piece. The
 * stack lines come from a walk that GetFirstStackTraceString starts and GetNextStackTraceString
 * continues, so the calls must keep that order. Stack and register texts share one buffer, so a
 * text must be copied into a std::string before the next call if it is to be compared later.
 */
#include <zurtl/core/crash/fault_description.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Sets CS as well, because the texts print it before the address: with address 0x10 the reason
// contains "0033:0000000000000010".
com::FaultRecord Fault(std::uint32_t code, std::uint64_t address) {
    com::FaultRecord fault;
    fault.code = code;
    fault.address = address;
    fault.registers[18] = 0x33; // CS
    return fault;
}

TEST(FaultDescription, NamesTheFaultAndWhereItHappened) {
    const struct {
        std::uint32_t code;
        const char* description;
        const char* expected;
    } cases[] = {
        {0xC0000005, "", " caused an EXCEPTION_ACCESS_VIOLATION in module <UNKNOWN> at 0033:0000000000000010 Error 0x"},
        {0xC00000FD, "", " caused an EXCEPTION_STACK_OVERFLOW in module <UNKNOWN> at "},
        {0x80000003, "", " caused an EXCEPTION_BREAKPOINT in module "},
        // A code without a fixed name is told in the system's words, not as a number.
        {0x12345678, "User defined signal 1", " caused an User defined signal 1 in module "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        com::FaultRecord fault = Fault(c.code, 0x10);
        // Set for each case, though just the last one has words in it; the codes above it must be
        // named from the code alone.
        fault.description = c.description;
        const std::string reason = com::GetFaultReason(&fault);
        // rfind with position 0 can match only at the start, so this demands a prefix rather than
        // a piece found anywhere.
        EXPECT_EQ(reason.rfind("zurtl_tests_core", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.expected), std::string::npos) << reason;
    }
    EXPECT_EQ(com::GetFaultReason(nullptr), nullptr);
}

// "0033:" and sixteen hexadecimal digits at the start of a line.
bool StartsWithCodeAddress(const std::string& line) {
    if (line.rfind("0033:", 0) != 0 || line.size() < 21) return false;
    // isxdigit accepts lower case too, hence the second check: the digits must be upper case. The
    // casts keep a negative char from reaching functions that are undefined for it.
    for (std::size_t i = 5; i < 21; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i])) || std::islower(static_cast<unsigned char>(line[i])))
            return false;
    return true;
}

// Never called; the next test needs only its address, name and place in the source.
[[gnu::noinline]] void SomeHostFunction() { asm volatile(""); }

TEST(FaultDescription, FindsTheFunctionFileAndLineOfAnAddress) {
    const auto fault = Fault(0xC0000005, reinterpret_cast<std::uintptr_t>(&SomeHostFunction));
    const std::string reason = com::GetFaultReason(&fault);
    EXPECT_NE(reason.find(" in module zurtl_tests_core at 0033:"), std::string::npos) << reason;
    EXPECT_NE(reason.find(", (anonymous namespace)::SomeHostFunction , "), std::string::npos) << reason;
    // The number is expected with two leading zeros, so the function has to stay near the top of
    // this source.
    EXPECT_NE(reason.find("fault_description_test.cpp, line 00"), std::string::npos) << reason;
}

TEST(FaultDescription, PrintsEveryRegisterAtFullWidth) {
    com::FaultRecord fault = Fault(0, 0);
    // Each register repeats one hexadecimal digit, from 1 to F and then again from 1, so a swapped
    // or shortened value shows. Register 16 gives 16 % 15 + 1 = 2, which is the RIP expected
    // below.
    for (int i = 0; i < com::FaultRecord::kRegisterCount; ++i) fault.registers[i] = 0x1111111111111111u * (i % 15 + 1);
    fault.registers[18] = 0x33;
    const std::string text = com::GetRegisterString(&fault);
    // A name, an equals sign, sixteen digits and two blanks make 22 characters, so 45 covers two
    // whole registers and the first letter of the third.
    EXPECT_EQ(text.substr(0, 45), "RAX=1111111111111111  RBX=2222222222222222  R");
    EXPECT_NE(text.find("\nR8=9999999999999999  R9=AAAAAAAAAAAAAAAA"), std::string::npos) << text;
    EXPECT_NE(text.find("\nRIP=2222222222222222  FLG=3333333333333333  CS=0033  DS=5555"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(com::GetRegisterString(nullptr), nullptr);
}

TEST(FaultDescription, StackLinesCarryWhatTheOptionsAsk) {
    const auto fault = Fault(0, 0); // not on the stack: the walk starts at the caller
    const std::string bare = com::GetFirstStackTraceString(0, &fault);
    // Without options a line is the address alone: four digits, a colon and sixteen digits make 21
    // characters.
    EXPECT_TRUE(StartsWithCodeAddress(bare) && bare.size() == 21) << bare;
    const std::string next = com::GetNextStackTraceString(com::kStackModule | com::kStackParameters, &fault);
    EXPECT_TRUE(StartsWithCodeAddress(next)) << next;
    // Four words in parentheses, then a blank and the module's name.
    EXPECT_EQ(next.find("(0x"), 21u) << next;
    // The parenthesis opens at 21; four words of 18 characters ("0x" and sixteen digits) and three
    // separators follow, which puts the closing one at 97.
    EXPECT_EQ(next.find(") zurtl_tests_core"), 21u + 1 + 4 * 18 + 3) << next;

    const char* first = com::GetFirstStackTraceString(com::kStackAll, &fault);
    const std::string full = first;
    EXPECT_NE(full.find("StackLinesCarryWhatTheOptionsAsk"), std::string::npos) << full;
    EXPECT_NE(full.find("fault_description_test.cpp, line "), std::string::npos) << full;
    // One shared buffer: the next text overwrites the last.
    com::GetRegisterString(&fault);
    // The pointer still leads to the buffer, which now holds the registers; the copy in full kept
    // the old line.
    EXPECT_NE(std::string(first), full);
    // Starts at one for the line that GetFirstStackTraceString gave. The register text in between
    // must not disturb the walk.
    int lines = 1;
    while (com::GetNextStackTraceString(0, &fault)) ++lines;
    EXPECT_GT(lines, 2);
    // A finished walk stays finished: asking again gives null and does not start over.
    EXPECT_EQ(com::GetNextStackTraceString(0, &fault), nullptr);
}

TEST(FaultDescription, CurrentStackPositionStartsAtTheCaller) {
    const std::string stack = com::GetCurrentStackPosition().c_str();
    EXPECT_EQ(stack.rfind("\nStack:\n", 0), 0u) << stack;
    // The heading "\nStack:\n" is 8 characters long, so the first frame starts at index 8.
    const std::size_t firstLineEnd = stack.find('\n', 8);
    EXPECT_NE(stack.substr(8, firstLineEnd - 8).find("CurrentStackPositionStartsAtTheCaller"), std::string::npos)
        << stack;
    EXPECT_EQ(stack.back(), '\n');
}

} // namespace
