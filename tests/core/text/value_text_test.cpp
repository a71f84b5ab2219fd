#include <zurtl/core/text/value_text.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ValueText, VtosWritesComponentsInParentheses) {
    EXPECT_STREQ(rtl::vtos(mt::Vector3(1, 2, 3), 2), "(1.00 2.00 3.00)");
    EXPECT_STREQ(rtl::vtos(mt::Vector4(1, -2, 0.5f, 9), 1), "(1.0 -2.0 0.5 9.0)");
    EXPECT_STREQ(rtl::vtos(mt::Angles(10, 20, 30), 0), "(10 20 30)"); // roll, pitch, yaw as they lie
}

TEST(ValueText, VtosRotatesThroughFourBuffersPerForm) {
    std::set<const char*> buffers;
    const char* first = rtl::vtos(mt::Vector3(1, 0, 0), 0);
    buffers.insert(first);
    for (int i = 2; i <= 4; ++i) buffers.insert(rtl::vtos(mt::Vector3(static_cast<float>(i), 0, 0), 0));
    EXPECT_EQ(buffers.size(), 4u);
    EXPECT_STREQ(first, "(1 0 0)");
    rtl::vtos(mt::Angles(7, 7, 7), 0); // another form leaves these alone
    EXPECT_STREQ(first, "(1 0 0)");
    EXPECT_EQ(rtl::vtos(mt::Vector3(5, 0, 0), 0), first);
    EXPECT_STREQ(first, "(5 0 0)");
}

TEST(ValueText, ToStringWritesComponentsWithBlanks) {
    EXPECT_EQ(rtl::ToString(mt::Color4(1, 0.4f, 0, 0.6f), 0), "1 0 0 1");
    EXPECT_EQ(rtl::ToString(mt::Color3(0.25f, 0.5f, 1), 2), "0.25 0.50 1.00");
    EXPECT_EQ(rtl::ToString(mt::Vector2(-0.3f, 12), 1), "-0.3 12.0");
    EXPECT_EQ(rtl::ToString(mt::Vector3(1, 2, 3), 3), "1.000 2.000 3.000");
    EXPECT_EQ(rtl::ToString(mt::Angles(1, 2, 3), 0), "1 2 3");
    EXPECT_EQ(rtl::ToString(mt::Vector2(1, 2), 300).length(), 255u);
    EXPECT_EQ(std::string(rtl::vtos(mt::Vector4(1, 2, 3, 4), 300)).size(), 1023u);
}

TEST(ValueText, FromStringReadsOneNumberPerComponent) {
    const mt::Vector2 two = rtl::FromString<mt::Vector2>("4 5 6");
    EXPECT_EQ(two.x, 4);
    EXPECT_EQ(two.y, 5);
    const mt::Color4 partial = rtl::FromString<mt::Color4>("  0.5\t1e-1 oops 3");
    EXPECT_EQ(partial.r, 0.5f);
    EXPECT_EQ(partial.g, 0.1f);
    EXPECT_EQ(partial.b, 0);
    EXPECT_EQ(partial.a, 0);
    const mt::Angles angles = rtl::FromString<mt::Angles>("10 20 30");
    EXPECT_EQ(angles.roll, 10);
    EXPECT_EQ(angles.yaw, 30);
    const mt::Color3 none = rtl::FromString<mt::Color3>("");
    EXPECT_EQ(none.r + none.g + none.b, 0);
    const mt::Vector3 back = rtl::FromString<mt::Vector3>(rtl::ToString(mt::Vector3(1.5f, -2, 0.25f), 4));
    EXPECT_EQ(back.x, 1.5f);
    EXPECT_EQ(back.y, -2);
    EXPECT_EQ(back.z, 0.25f);
}

TEST(ValueText, VariantTextUsesTwoDecimals) {
    EXPECT_EQ(rtl::Variant::vec2str(mt::Vector3(1, 2.345f, -3)), "1.00 2.35 -3.00");
    EXPECT_EQ(rtl::Variant::ang2str(mt::Angles(90, 0, 45)), "90.00 0.00 45.00");
    const mt::Vector3 v = rtl::Variant::str2vec("1 2");
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, 0);
    EXPECT_EQ(rtl::Variant::str2ang("5 6 7").pitch, 6);
}
