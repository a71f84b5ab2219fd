/*
 * Checks how rtl::PreprocessChunkTemplate replaces the @names in a template file with values from
 * a parameter chunk. SetUp writes params.chk, whose template item names shader.tpl, and Expand
 * writes that file and runs the call, leaving the loaded parameters in chunk_. Failures are
 * checked by the return value and the captured error text.
 */
#include <tests/support/captured_outputs.h>
#include <tests/support/disk_files.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_template.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class ChunkTemplate : public zurtl_test::ScratchDiskTest {
protected:
    // The result starts as "untouched", so an empty template must really set it to an empty
    // string.
    std::string Expand(const std::string& templateText, bool expectTrue = true) {
        zurtl_test::WriteWholeFile("shader.tpl", templateText);
        com::zustring result = "untouched";
        com::zustring name;
        EXPECT_EQ(rtl::PreprocessChunkTemplate("params.chk", &disk_, chunk_, &result, &name), expectTrue);
        EXPECT_EQ(name, "shader.tpl");
        return result.c_str();
    }

    void SetUp() override {
        zurtl_test::WriteWholeFile("params.chk",
                                   "P{ string template = \"shader.tpl\"; int32 size = 3; float scale = 0.5; "
                                   "int64 big = 5000000000; look{ string tint = \"red\"; } }");
    }

    zurtl_test::CapturedOutputs outputs_;
    ZuChunk chunk_;
};

} // namespace

TEST_F(ChunkTemplate, ReplacesParametersByTheirValues) {
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"f(@size, @scale)", "f(3, 0.5)"},
        {"(@look/tint)", "(red)"},
        {"c = @look/tint;\n", "c = 0"}, // a name runs on past ';' and line ends
        {"@big", "5000000000"},
        {"end @size", "end 3"},
        {"lone @", "lone "},
        {"", ""},
        {"no parameters at all", "no parameters at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Expand(c.text), c.expanded);
    }
    // The exact match covers all the cases above, so the lone '@' must vanish without an error.
    EXPECT_EQ(outputs_.Errors(), "Failed to get template param: 'look/tint;\n' while processing file: 'params.chk'\n");
    EXPECT_EQ(chunk_.GetItem("size")->GetInt32(), 3); // the chunk keeps the parameters
}

// An unknown name is reported, but the call still returns true.
TEST_F(ChunkTemplate, AMissingParameterStandsAsZero) {
    EXPECT_EQ(Expand("x(@missing)"), "x(0)");
    EXPECT_NE(outputs_.Errors().find("Failed to get template param: 'missing' while processing file: 'params.chk'\n"),
              std::string::npos);
}

TEST_F(ChunkTemplate, ReportsFilesItCannotUse) {
    com::zustring result;
    EXPECT_FALSE(rtl::PreprocessChunkTemplate("none.chk", &disk_, chunk_, &result));
    EXPECT_NE(outputs_.Errors().find("Failed to load file: 'none.chk'\n"), std::string::npos);

    zurtl_test::WriteWholeFile("bare.chk", "P{ int32 size = 1; }");
    outputs_.Clear();
    EXPECT_FALSE(rtl::PreprocessChunkTemplate("bare.chk", &disk_, chunk_, &result));
    EXPECT_EQ(outputs_.Errors(), "Failed to get template name while processing file: 'bare.chk'\n");

    // SetUp has written params.chk, but shader.tpl is written only by Expand, which this test does
    // not call.
    outputs_.Clear();
    EXPECT_FALSE(rtl::PreprocessChunkTemplate("params.chk", &disk_, chunk_, &result));
    EXPECT_EQ(outputs_.Errors(), "Failed to to open template file: 'shader.tpl' while processing file: 'params.chk'\n");
}
