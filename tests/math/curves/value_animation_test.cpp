/*
 * Checks an animation that reads a text as a row of brightness levels, one character per level,
 * and blends between neighbours as time passes. Init or SetProps sets the text and the step,
 * GetValue samples them at a millisecond time, and LoadProps fills the same two properties from a
 * chunk node.
 */
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/math/curves/value_animation.h>

#include <gtest/gtest.h>

namespace {

TEST(ValueAnimation, BlendsDigitLevelsAndLoops) {
    mt::ValueAnimation blink;
    EXPECT_FALSE(blink.IsAnimated());
    EXPECT_EQ(blink.GetValue(1234), 1.0f);
    // The step is in characters per second and '9' stands for 1. At 1500 ms the place is 1.5,
    // halfway from the '9' back round to the '0', hence 0.5.
    blink.Init("09", 1);
    EXPECT_TRUE(blink.IsAnimated());
    const struct {
        unsigned ms;
        float value;
    } cases[] = {{0, 0}, {250, 0.25f}, {1000, 1}, {1500, 0.5f}, {2000, 0}, {2750, 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_FLOAT_EQ(blink.GetValue(c.ms), c.value);
    }

    const mt::ValueAnimation copy = blink;
    EXPECT_TRUE(copy.GetText().shares_block_with(blink.GetText()));

    blink.SetProps("5", 0.1f);
    EXPECT_FLOAT_EQ(blink.GetValue(7777), 5.0f / 9);
    // Characters are not held to digits: 'a' lies 49 above '0', so the value is 49/9, well over 1.
    blink.SetProps("a", 0.1f);
    EXPECT_FLOAT_EQ(blink.GetValue(0), 49.0f / 9);
    // A step of 0 counts as not animated and gives the full value 1.
    blink.SetProps("09", 0);
    EXPECT_EQ(blink.GetValue(500), 1.0f);
}

TEST(ValueAnimation, ANegativeStepRunsBackwardsInsideTheText) {
    mt::ValueAnimation back;
    back.Init("0369", -1);
    for (unsigned ms : {0u, 250u, 1000u, 3500u, 100000u}) {
        SCOPED_TRACE(ms);
        // At 250 ms the place is -0.25, which has to wrap into the text before it can index a
        // character.
        const float value = back.GetValue(ms);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 1);
    }
    EXPECT_FLOAT_EQ(back.GetValue(1000), 1); // one step before the start is the last digit
}

TEST(ValueAnimation, LoadPropsKeepsWhatFailed) {
    ZuChunk chunk;
    ZuChunkNode* node = chunk.GetTopNode();
    mt::ValueAnimation animation;
    animation.Init("1", 2);
    zurtl_test::CapturedOutputs outputs;
    EXPECT_EQ(animation.LoadProps(node), rtl::kFail);
    EXPECT_EQ(animation.GetText(), "1");
    EXPECT_EQ(animation.GetStep(), 2);
    EXPECT_EQ(outputs.TakeWarnings(), "Read chunk: failed to read item \"animation\" from node \"Top\"\n");

    // The text is stored before the step is read, so a node lacking the step still changes the
    // text while the old step of 2 stays.
    node->Add("animation", com::zustring("90"), false);
    EXPECT_EQ(animation.LoadProps(node), rtl::kFail);
    EXPECT_EQ(animation.GetText(), "90");
    EXPECT_EQ(animation.GetStep(), 2);

    node->Add("animationStep", 0.5f, false);
    EXPECT_EQ(animation.LoadProps(node), rtl::kOk);
    EXPECT_EQ(animation.GetStep(), 0.5f);
}

} // namespace
