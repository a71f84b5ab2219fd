/*
 * Checks the named tables of math kernels ("FPU", "3DNow" and "SSE"), the commands that choose
 * between them, and the floating-point exception switches. Selecting a table changes Unit::rout
 * for the whole process, so a test that selects another one has to put "SSE" back before it ends.
 * The EveryTable tests avoid that by calling the kernels through the registered table itself, and
 * run the same checks once for each name. The exception masks and their console setting are shared
 * in the same way and are reset by the tests that change them.
 */
#include <tests/math/math_test_support.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/console/commands/processor.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/math/linear/float_exceptions.h>
#include <zurtl/math/linear/routine_commands.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/math_exception.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace {

using Unit = mt::math_unit<float>;
using zurtl_test::ExpectNear;
using zurtl_test::FromGlm;
using zurtl_test::ToGlm;

// Reaches a registered table by name without selecting it, so Unit::rout stays as it was.
const mt::routines<float>& Table(const char* name) { return *Unit::m_prouts->at(name); }

// Tells a usable inverse from the infinities or NaNs that some kernels write for a singular
// matrix.
bool AllFinite(const float* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

TEST(MathRoutines, TheLibraryLoadsWithTheSseTable) {
    EXPECT_EQ(mt::GetSelectedRoutines(), "SSE");
    // Comparing the kernel pointers shows that the table is really in use, not only that its name
    // is reported.
    EXPECT_EQ(Unit::rout.mat4_mul, Table("SSE").mat4_mul);
    EXPECT_EQ(Unit::rout.mat4_inverse, Table("SSE").mat4_inverse);
}

// Captures the outputs for one command and puts the "SSE" table back afterwards.
struct Commands : zurtl_test::CapturedOutputs {
    ~Commands() { mt::SelectRoutines("SSE"); }
};

TEST(MathRoutines, CommandsShowListAndSelect) {
    const std::string list = "Math routines are implemented for following command sets:\n3DNow\nFPU\nSSE\n";
    // Without a name the command picks "SSE", and spaces around a name are ignored. Names are
    // case-sensitive: "sse" is unknown, so the command logs the list, reports an error and keeps
    // the current selection.
    const struct {
        const char* command;
        const char* selected;
        std::string log, error;
    } cases[] = {
        {"mt_select FPU", "FPU", "", ""},
        {"mt_select", "SSE", "", ""},
        {"mt_select   3DNow  ", "3DNow", "", ""},
        {"mt_select sse", "SSE", list, "Implementation for sse does not exists\n"},
        // The processor finds commands whatever their case, but the name stays in the text.
        {"MT_SELECT", "SSE", list, "Implementation for MT_SELECT does not exists\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // A new object for each case: its destructor has reselected "SSE" after the previous one,
        // so a failing command is expected to leave "SSE" selected.
        Commands run;
        mt::RunSelectCommand(c.command);
        EXPECT_EQ(run.TakeLog(), c.log);
        EXPECT_EQ(run.TakeErrors(), c.error);
        EXPECT_EQ(mt::GetSelectedRoutines(), c.selected);
        mt::RunShowCommand();
        // Only the show command's line is expected here, because the earlier TakeLog has already
        // removed what the select command wrote.
        EXPECT_EQ(run.TakeLog(), std::string("Currently selected: ") + c.selected + "\n");
    }
    Commands run;
    mt::RunListCommand();
    EXPECT_EQ(run.TakeLog(), list);
}

TEST(MathRoutines, TheCommandsAndTheSwitchAreInTheConsoleFromLoad) {
    Commands run;
    rtl::g_pProcessor->Execute("mt_select FPU; mt_show; mt_select SSE", 0);
    EXPECT_EQ(run.TakeLog(), "Currently selected: FPU\n");
    EXPECT_EQ(mt::GetSelectedRoutines(), "SSE");

    rtl::GetProcessor()->Execute("set mt_enableFPUExceptions 1", 0);
    EXPECT_EQ(mt::GetFpuExceptionsSetting(), 1);
    mt::SetFpuExceptionsSetting(0);
    // Entering the name alone prints the value. It shows the 0 written from C++, so the console
    // and the functions work on the same setting.
    rtl::g_pProcessor->Execute("mt_enableFPUExceptions", 0);
    EXPECT_NE(run.TakeLog().find("mt_enableFPUExceptions '0'"), std::string::npos);
}

TEST(MathRoutines, RegistrarsAddAndRemoveTables) {
    {
        // Declared before the registrar, so the table is destroyed after the registrar that was
        // given it.
        mt::routines<float> custom = Table("FPU");
        const mt::math_unit_registrar registrar("Custom", custom);
        EXPECT_EQ(mt::GetSelectedRoutines(), ""); // registering deselects, and leaves the kernels in use
        EXPECT_EQ(Unit::rout.mat4_mul, Table("SSE").mat4_mul);
        mt::SelectRoutines("Custom");
        EXPECT_EQ(mt::GetSelectedRoutines(), "Custom");
    }
    // The registrar's destructor has removed the table and left nothing selected, so choosing it
    // again must throw. The last line restores "SSE" for the tests that follow.
    EXPECT_EQ(Unit::m_prouts->count("Custom"), 0u);
    EXPECT_EQ(mt::GetSelectedRoutines(), "");
    EXPECT_THROW(mt::SelectRoutines("Custom"), mt::no_math_impl);
    mt::SelectRoutines("SSE");
}

TEST(MathRoutines, ExceptionsNameThemselves) {
    EXPECT_STREQ(noInverseMatrix().what(), "noInverseMatrix");
    EXPECT_STREQ(mt::no_math_impl("AVX").what(), "Implementation for AVX does not exists\n");
    // Read through the base class, the message must still be that of the derived exception, as a
    // handler for ZuMathException would see it.
    const ZuMathException& base = mt::no_math_impl("x");
    EXPECT_STREQ(base.what(), "Implementation for x does not exists\n");
}

// The parameter is a table name, and r is bound to that table anew for each test.
class EveryTable : public testing::TestWithParam<const char*> {
protected:
    const mt::routines<float>& r = Table(GetParam());
};

INSTANTIATE_TEST_SUITE_P(Tables, EveryTable, testing::Values("FPU", "3DNow", "SSE"));

TEST_P(EveryTable, MultipliesLikeGlm) {
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        const mt::Matrix4 a = zurtl_test::RandomMatrix(random), b = zurtl_test::RandomMatrix(random);
        mt::Matrix4 product;
        r.mat4_mul(&product, &a, &b);
        // Row vectors: a first, then b, which GLM writes b·a.
        ExpectNear(product, FromGlm(ToGlm(b) * ToGlm(a)), 1e-4f);
        // The output is also the first factor here, so a kernel must not overwrite elements of a
        // row that it still has to read.
        mt::Matrix4 inPlace = a;
        r.mat4_mul(&inPlace, &inPlace, &b);
        ExpectNear(inPlace, product, 0);

        const mt::Vector4 v(1.5f, -2, 0.25f, 1);
        mt::Vector4 out = v;
        // This kernel takes the matrix before the vector, while vec3_mul_mat3 below takes the
        // vector first. The output again shares storage with the input.
        r.vec4_mul_mat4(&out, &a, &out);
        const glm::vec4 expected = ToGlm(a) * glm::vec4(v.x, v.y, v.z, v.w);
        EXPECT_NEAR(out.x, expected.x, 1e-4f);
        EXPECT_NEAR(out.w, expected.w, 1e-4f);

        mt::Vector3 direction;
        const mt::Vector3 d(0.5f, 1, -3);
        r.vec3_mul_mat3(&direction, &d, &a);
        // w is 0 because a direction must not pick up the translation row.
        const glm::vec4 turned = ToGlm(a) * glm::vec4(d.x, d.y, d.z, 0);
        ExpectNear(direction, {turned.x, turned.y, turned.z}, 1e-4f);

        mt::Matrix4 scaled;
        r.mat4_scale(&scaled, &a, -2);
        // Multiplying by -2 changes only the sign and exponent, so no rounding has to be allowed
        // for.
        ExpectNear(scaled, FromGlm(ToGlm(a) * -2.0f), 0);
    }
}

TEST_P(EveryTable, InvertsFourByFour) {
    std::mt19937 random(11);
    for (int i = 0; i < 20; ++i) {
        const mt::Matrix4 m = zurtl_test::RandomMatrix(random);
        mt::Matrix4 inverse = m;
        r.mat4_inverse(&inverse, &inverse);
        mt::Matrix4 product;
        r.mat4_mul(&product, &m, &inverse);
        ExpectNear(product, mt::Matrix4::ms_identity, 1e-5f);
        ExpectNear(inverse, FromGlm(glm::inverse(ToGlm(m))), 1e-5f);
    }
    // Far from unit scale the determinant leaves the float range, and the inverse must not follow it.
    for (const float scale : {1e13f, 1e-13f, 1e25f, 1e-25f}) {
        SCOPED_TRACE(scale);
        const mt::Matrix4 m = zurtl_test::RandomMatrix(random);
        mt::Matrix4 scaled, inverse, product;
        r.mat4_scale(&scaled, &m, scale);
        r.mat4_inverse(&inverse, &scaled);
        r.mat4_mul(&product, &scaled, &inverse);
        ExpectNear(product, mt::Matrix4::ms_identity, 1e-5f);
    }
    // Zeros on the diagonal: a row exchange, a turn and a move.
    const mt::Matrix4 swap(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1, 3, 4, 5, 0);
    mt::Matrix4 inverse, product;
    r.mat4_inverse(&inverse, &swap);
    r.mat4_mul(&product, &swap, &inverse);
    ExpectNear(product, mt::Matrix4::ms_identity, 1e-6f);
}

TEST_P(EveryTable, HandlesSingularMatricesAsItsTableDoes) {
    // The tables answer a singular matrix differently, and the two sizes are reversed: for 4 by 4
    // "SSE" writes non-finite values while the others throw, and for 3 by 3 "SSE" throws while the
    // others write them. Code that calls through the selected table has to expect either.
    const bool sse = std::string(GetParam()) == "SSE";
    const mt::Matrix4 zero{};
    mt::Matrix4 out = mt::Matrix4::ms_identity;
    if (sse) {
        r.mat4_inverse(&out, &zero);
        EXPECT_FALSE(AllFinite(&out.m11, 16));
    } else {
        EXPECT_THROW(r.mat4_inverse(&out, &zero), noInverseMatrix);
        ExpectNear(out, mt::Matrix4::ms_identity, 0); // untouched
    }
    const float zero3[9] = {};
    float out3[9] = {};
    if (sse) {
        EXPECT_THROW(r.mat3_inverse(out3, zero3), noInverseMatrix);
    } else {
        r.mat3_inverse(out3, zero3);
        EXPECT_FALSE(AllFinite(out3, 9));
    }
}

TEST_P(EveryTable, WorksOnPackedThreeByThree) {
    // In the second case the first step of elimination leaves 6 - 3 * 2 = 0 in the middle,
    // although the determinant is -1.
    const struct {
        const char* name;
        float m[9];
    } cases[] = {
        // A zero first pivot: the matrix is a quarter turn and perfectly invertible.
        {"quarter turn", {0, 1, 0, -1, 0, 0, 0, 0, 1}},
        {"zero middle pivot", {1, 2, 0, 3, 6, 1, 0, 1, 0}},
        {"general", {4, -2, 1, 0.5f, 3, -1, 2, 1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // glm::mat3 fills columns first, so the transpose is needed to make g the matrix that c.m
        // stores row by row.
        const glm::mat3 g =
            glm::transpose(glm::mat3(c.m[0], c.m[1], c.m[2], c.m[3], c.m[4], c.m[5], c.m[6], c.m[7], c.m[8]));
        EXPECT_NEAR(r.mat3_det(c.m), glm::determinant(g), 1e-5f);
        float inverse[9];
        r.mat3_inverse(inverse, c.m);
        float product[9];
        r.mat3_mul(product, c.m, inverse);
        // Elements 0, 4 and 8 are the diagonal.
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(product[i], i % 4 == 0 ? 1 : 0, 1e-5f) << i;
        float square[9];
        std::memcpy(square, c.m, sizeof square);
        r.mat3_mul(square, square, square);
        const glm::mat3 expected = g * g; // the same product either way round
        // GLM indexes by column and then row: i = 5 is row 1, column 2, read as expected[2][1].
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(square[i], expected[i % 3][i / 3], 1e-4f);
    }
    // Where the determinant leaves the float range, the inverse must not follow it.
    for (const float scale : {1e13f, 1e-13f}) {
        SCOPED_TRACE(scale);
        float m[9], inverse[9], product[9];
        // The general case has determinant 67.5. Scaled by 1e13 it becomes 67.5 * 1e39, too large
        // for a float, although the elements and those of the inverse still fit.
        for (int i = 0; i < 9; ++i) m[i] = cases[2].m[i] * scale;
        r.mat3_inverse(inverse, m);
        r.mat3_mul(product, m, inverse);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(product[i], i % 4 == 0 ? 1 : 0, 1e-5f) << i;
    }
}

TEST_P(EveryTable, TransformsThroughThreeByFour) {
    const float m[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const mt::Vector3 v(1, -1, 2);
    mt::Vector3 rotated, moved;
    // The fourth column is left out of a rotation: the first row gives 1 - 2 + 6 = 5 and ignores
    // the 4.
    r.mat34_rotate(&rotated, m, &v);
    ExpectNear(rotated, {1 - 2 + 6, 5 - 6 + 14, 9 - 10 + 22}, 0);
    const mt::Vector4 p(1, -1, 2, 0.5f);
    r.mat34_mul_vec4(&moved, m, &p);
    // Here w = 0.5 weights the fourth column: the first row gives 5 + 0.5 * 4 = 7.
    ExpectNear(moved, {5 + 2, 13 + 4, 21 + 6}, 0);

    float cs[2];
    r.sincos(cs, 0.5f);
    // The cosine comes first in the pair, although the kernel is called sincos.
    EXPECT_FLOAT_EQ(cs[0], std::cos(0.5f));
    EXPECT_FLOAT_EQ(cs[1], std::sin(0.5f));
    EXPECT_EQ(r.reserved(), 0.0f);
}

TEST_P(EveryTable, OverlapsBoxesThatTouch) {
    const mt::Box3D unit({0, 0, 0}, {1, 1, 1});
    const float nan = std::nanf("");
    // Bounds are inclusive, so touching is enough. Comparisons with NaN are false, so a kernel has
    // to look for proof of overlap; one that looked for a gap would find none and accept the NaN
    // box.
    const struct {
        const char* name;
        mt::Box3D other;
        bool overlaps;
    } cases[] = {
        {"inside", mt::Box3D({0.2f, 0.2f, 0.2f}, {0.5f, 0.5f, 0.5f}), true},
        {"sharing a face", mt::Box3D({1, 0, 0}, {2, 1, 1}), true},
        {"sharing a corner", mt::Box3D({1, 1, 1}, {2, 2, 2}), true},
        {"apart in z", mt::Box3D({0, 0, 1.01f}, {1, 1, 2}), false},
        {"apart in y", mt::Box3D({0, -2, 0}, {1, -0.01f, 1}), false},
        {"the empty box", mt::Box3D::g_impossible, false},
        {"a NaN", mt::Box3D::FromBounds({1, nan, 1}, {0, 0, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.intersect_box_box(unit, c.other), c.overlaps);
        EXPECT_EQ(r.intersect_box_box(c.other, unit), c.overlaps);
    }
}

// Reads the state of both units' masks without changing it.
bool SseUnmasked() {
    // The switch returns the previous state, so reading means masking for a moment and then
    // writing the old value back.
    const bool was = mt::sse_enable_exceptions(false);
    mt::sse_enable_exceptions(was);
    return was;
}
bool X87Unmasked() {
    const bool was = mt::x87_enable_exceptions(false);
    mt::x87_enable_exceptions(was);
    return was;
}

TEST(ExceptionControl, MasksForItsScopeUnlessBothAllowIt) {
    // The rest of the test assumes that both units start out masked, so it stops here if they do
    // not.
    ASSERT_FALSE(SseUnmasked());
    ASSERT_FALSE(X87Unmasked());
    // Both units are unmasked first, so that the guard has something to mask and a state to
    // restore.
    mt::sse_enable_exceptions(true);
    mt::x87_enable_exceptions(true);
    {
        const mt::ExceptionControl guard(true); // the console setting is 0
        EXPECT_FALSE(SseUnmasked());
        EXPECT_FALSE(X87Unmasked());
    }
    EXPECT_TRUE(SseUnmasked());
    EXPECT_TRUE(X87Unmasked());
    // Each call masks its unit again and returns the state it replaced, which was unmasked.
    EXPECT_TRUE(mt::sse_enable_exceptions(false));
    EXPECT_TRUE(mt::x87_enable_exceptions(false));

    mt::SetFpuExceptionsSetting(1);
    {
        const mt::ExceptionControl guard(true);
        const bool unmasked = SseUnmasked() && X87Unmasked();
        EXPECT_TRUE(unmasked);
    }
    {
        // The caller's false wins although the setting is 1: exceptions are let through only when
        // both agree.
        const mt::ExceptionControl guard(false);
        EXPECT_FALSE(SseUnmasked());
    }
    mt::SetFpuExceptionsSetting(0);
    EXPECT_FALSE(SseUnmasked());
    EXPECT_FALSE(X87Unmasked());
    // The tables' own switches return the previous state too.
    EXPECT_FALSE(Table("SSE").enable_exceptions(false));
    EXPECT_FALSE(Table("FPU").enable_exceptions(false));
}

} // namespace
