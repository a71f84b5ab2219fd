/*
 * Checks which kind of drawing context the shared debug device hands out, and how the Add
 * operations turn a centre and a size into a transform. The device leaves creation to the
 * registered factory and falls back to a null context when there is none. The second test needs no
 * device: RecordingContext overrides the Draw operations and not the Add ones, so a recorded
 * primitive shows that Add went through Draw.
 */
#include <zurtl/console/diagnostics/debug_context.h>
#include <zurtl/math/geometry/frustum.h>
#include <zurtl/math/shapes.h>

#include <gtest/gtest.h>
#include <tests/console/diagnostics/recording_context.h>

#include <memory>

namespace {

const auto kShader = static_cast<dbg::SHADER>(3);

class RecordingFactory final : public dbg::ContextFactoryAbstr {
public:
    dbg::Context* CreateContext() override { return new zurtl_test::RecordingContext(); }
};

TEST(DebugDevice, HandsOutNullContextsUntilARendererRegisters) {
    dbg::DebugDevice* device = dbg::GetDebugDevice();
    ASSERT_EQ(device, dbg::GetDebugDevice());
    auto expectNull = [&] {
        std::unique_ptr<dbg::Context> context(device->CreateContext());
        EXPECT_EQ(dynamic_cast<zurtl_test::RecordingContext*>(context.get()), nullptr);
        // RecordingContext derives from FakeContextImpl and would pass this line too, which is why
        // the line before it rules that class out.
        EXPECT_NE(dynamic_cast<dbg::FakeContextImpl*>(context.get()), nullptr);
        EXPECT_EQ(context->AddBox(kShader, {1, 2, 3}, 2), 0u);
        EXPECT_EQ(context->AddSphere(kShader, {1, 2, 3}, 2), 0u);
        EXPECT_EQ(context->AddFrustum(kShader, {0, 0, 0}, mt::Angles(0, 0, 0), 90, 1000), 0u);
        const mt::MatrixAf* matrix = nullptr;
        EXPECT_TRUE(context->Reserved7(&matrix, 0));
        EXPECT_EQ(matrix, &mt::MatrixAf::ms_identity);
    };
    expectNull();
    RecordingFactory factory;
    device->RegisterContextFactory(&factory);
    std::unique_ptr<dbg::Context> context(device->CreateContext());
    EXPECT_NE(dynamic_cast<zurtl_test::RecordingContext*>(context.get()), nullptr);
    // The device outlives this test while the factory is a local, so its pointer has to be
    // withdrawn before the test returns.
    device->RegisterContextFactory(nullptr);
    expectNull();
}

TEST(DebugDevice, AddOperationsPlaceTheUnitShapes) {
    zurtl_test::RecordingContext context;
    context.AddBox(kShader, {1, 2, 3}, 2);
    context.AddSphere(kShader, {1, 2, 3}, 2);
    context.AddFrustum(kShader, {0, 0, 0}, mt::Angles(0, 0, 0), 90, 1000);
    ASSERT_EQ(context.primitives.size(), 3u);

    // The box from (0, 1, 2) to (2, 3, 4): half axes of 1 and the centre in the fourth column.
    const mt::MatrixAf& box = context.primitives[0].transform;
    EXPECT_EQ(context.primitives[0].shader, 3);
    const float expectedBox[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
    // Reads twelve floats in a row from m11: the rows follow one another, with the centre's 1, 2
    // and 3 as the fourth number of each.
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ((&box.m11)[i], expectedBox[i]) << i;

    // Radius 2 scales every axis by 2, whatever the pitch turns.
    const mt::MatrixAf& sphere = context.primitives[1].transform;
    for (const auto& column :
         {mt::Vector3(sphere.m11, sphere.m12, sphere.m13), mt::Vector3(sphere.m21, sphere.m22, sphere.m23),
          mt::Vector3(sphere.m31, sphere.m32, sphere.m33)})
        EXPECT_NEAR(column.Length(), 2, 1e-5f);
    EXPECT_NEAR(std::fabs(sphere.m22), 0, 1e-5f) << "pitched by 90 degrees";
    EXPECT_FLOAT_EQ(sphere.m41, 1);

    // fov 90 and far 1000: near 1, a right angle at the apex.
    ASSERT_TRUE(context.frustum.has_value());
    EXPECT_TRUE(context.frustum->Intersect(mt::Vector3(0, 0, 500)));
    EXPECT_TRUE(context.frustum->Intersect(mt::Vector3(499, 0, 500)));
    // At depth 500 a half angle of 45 degrees gives a half width of 500, so 499 lies inside and
    // 510 outside.
    EXPECT_FALSE(context.frustum->Intersect(mt::Vector3(510, 0, 500)));
    EXPECT_FALSE(context.frustum->Intersect(mt::Vector3(0, 0, 0.5f)));
    EXPECT_FALSE(context.frustum->Intersect(mt::Vector3(0, 0, 1001)));
}

} // namespace
