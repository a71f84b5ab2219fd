/*
 * Draws a small tree into a recording context that keeps the emitted primitives, then checks the
 * kind, shader, position and text of what DrawHandles and DrawTree produced.
 */
#include <zurtl/spatial/bsp/tree.h>

#include <gtest/gtest.h>
#include <tests/console/diagnostics/recording_context.h>

namespace {

TEST(BspTreeDrawing, DrawsLiveHandlesAndSplitBoxes) {
    bsp::Tree tree;
    tree.Init({0, 0, 0}, {2, 2, 2}, 1, 2);
    const std::int32_t a = tree.AddObject(1, 0x1, {0, 0, 0}, {1, 1, 1});
    tree.AddObject(2, 0x2, {0.5f, 0, 0}, {1.5f, 1, 1});
    tree.AddObject(3, 0x3, {1, 0, 1}, {2, 1, 2});
    // This object's flag matches the mask used below, so a slot left live after its release would
    // add a second primitive.
    tree.ReleaseHandle(a);

    zurtl_test::RecordingContext handles;
    tree.DrawHandles(&handles, 0x1, static_cast<dbg::SHADER>(7));
    ASSERT_EQ(handles.primitives.size(), 1u) << "only live handles of the mask";
    EXPECT_EQ(handles.primitives[0].shader, 7);
    // Object 3 spans x from 1 to 2, so its centre is 1.5; object 2 has flag 0x2 and fails the mask
    // 0x1.
    EXPECT_FLOAT_EQ(handles.primitives[0].transform.m41, 1.5f);

    // Grid (0,0,0)-(2,2,2): one split across x at 1, then one across z in each half.
    zurtl_test::RecordingContext nodes;
    tree.DrawTree(&nodes, 0, static_cast<dbg::SHADER>(0));
    // Three nodes give a box and a label apiece, the root before its halves.
    ASSERT_EQ(nodes.primitives.size(), 6u);
    const struct {
        const char* kind;
        int shader;
        float x, z;
        const char* text;
    } expected[] = {
        {"box", 13, 1, 1, ""},      {"text", 13, 1, 1, "0"},  {"box", 15, 0.5f, 1, ""},
        {"text", 15, 0.5f, 1, "1"}, {"box", 15, 1.5f, 1, ""}, {"text", 15, 1.5f, 1, "2"},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes.primitives[i].kind, expected[i].kind);
        EXPECT_EQ(nodes.primitives[i].shader, expected[i].shader);
        EXPECT_FLOAT_EQ(nodes.primitives[i].transform.m41, expected[i].x);
        EXPECT_FLOAT_EQ(nodes.primitives[i].transform.m43, expected[i].z);
        EXPECT_EQ(nodes.primitives[i].text, expected[i].text);
    }
}

} // namespace
