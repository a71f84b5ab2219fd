#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Written(void (*write)(ZuOutput&)) {
    ZuStringOutput out;
    write(out);
    return out.GetString().c_str();
}

TEST(Output, WidthAndPrecisionApplyToOneValue) {
    EXPECT_EQ(Written([](ZuOutput& o) { o << ZuOutputManipulatorSetW(5) << 1 << 2; }), "    12");
    EXPECT_EQ(Written([](ZuOutput& o) { o << ZuOutputManipulatorSetP(2) << 1.5 << 2.25; }), "1.502.250000");
    EXPECT_EQ(Written([](ZuOutput& o) { o << ZuOutputManipulatorSetP(2) << "text" << 1.0; }), "text1.00");
    EXPECT_EQ(Written([](ZuOutput& o) { o << ZuOutputManipulatorSetW(3) << endl; }), "  \n");
}

TEST(Output, FlagsAndBasesPickTheConversion) {
    const struct {
        void (*write)(ZuOutput&);
        const char* expected;
    } cases[] = {
        {[](ZuOutput& o) { o << hex << 255 << uppercase << 255; }, "ffFF"},
        {[](ZuOutput& o) { o << oct << uppercase << 8u; }, "10"},
        {[](ZuOutput& o) { o << bin << 5; }, "5"},
        {[](ZuOutput& o) { o << scientific << 1500.0; }, "1.500000e+03"},
        {[](ZuOutput& o) { o << scientific << fixed << 1.5; }, "1.500000"},
        {[](ZuOutput& o) { o << hex << showbase << 255 << noshowbase << 255; }, "0xffff"},
        {[](ZuOutput& o) { o << left << ZuOutputManipulatorSetW(4) << 7 << "|"; }, "7   |"},
        {[](ZuOutput& o) { o << left << right << ZuOutputManipulatorSetW(3) << 7; }, "  7"},
        {[](ZuOutput& o) { o << zerofill << ZuOutputManipulatorSetW(4) << 42 << nozerofill; }, "0042"},
        {[](ZuOutput& o) { o << hex << reset << 255; }, "255"},
        {[](ZuOutput& o) { o << -3 << "," << 4000000000u << "," << 9000000000LL; }, "-3,4000000000,9000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Written(c.write), c.expected);
    }
}

TEST(Output, ShowBaseAndLeftAreIndependentFlags) {
    ZuStringOutput out;
    out << showbase << left << noshowbase;
    EXPECT_EQ(out.m_flags, static_cast<std::uint32_t>(ZuOutput::kLeft));
    out << showbase << right;
    EXPECT_EQ(out.m_flags, static_cast<std::uint32_t>(ZuOutput::kShowBase));
}

class Lines : public ZuSentenceOutput {
public:
    void OnSentence(com::zustring& line) override { lines.emplace_back(line.c_str()); }
    std::vector<std::string> lines;
};

TEST(Output, SentencesWaitForTheirLineFeed) {
    Lines out;
    out << "ab";
    EXPECT_TRUE(out.lines.empty());
    out << "c\nde\n"
        << "f";
    EXPECT_EQ(out.lines, (std::vector<std::string>{"abc", "de"}));
    out << endl;
    EXPECT_EQ(out.lines.back(), "f");
}

TEST(Output, WarningAndErrorOutputsForwardUnchanged) {
    ZuStringOutput target;
    ZuWarningOutput warning(target);
    ZuThrowErrorOutput error(target);
    warning << "w" << 1;
    EXPECT_NO_THROW(error << "e");
    EXPECT_EQ(target.GetString(), "w1e");
}

TEST(Output, SettersRestoreTheDebuggerOutputForNull) {
    ZuStringOutput captured;
    EXPECT_EQ(rtl::SetErrOutput(&captured), 0);
    EXPECT_EQ(rtl::g_pError, &captured);
    *rtl::g_pError << "oops";
    EXPECT_EQ(captured.GetString(), "oops");
    EXPECT_EQ(rtl::SetErrOutput(nullptr), 0);
    EXPECT_EQ(rtl::g_pError, rtl::GetDefaultOutput());
    EXPECT_EQ(rtl::SetLogOutput(nullptr), 0);
    EXPECT_EQ(rtl::SetWrnOutput(nullptr), 0);
    EXPECT_EQ(rtl::g_pLog, rtl::g_pDebugLog);
    EXPECT_EQ(rtl::g_pWarning, rtl::g_pDebugLog);
}

} // namespace
