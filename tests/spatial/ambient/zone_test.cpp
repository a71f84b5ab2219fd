#include <zurtl/spatial/ambient/zone_a.h>
#include <zurtl/spatial/ambient/zone_b.h>

#include <gtest/gtest.h>
#include <tests/spatial/ambient/sample_field.h>
#include <tests/support/captured_outputs.h>

#include <cmath>
#include <random>

namespace {

using ambient::AmbientCube;
using ambient::AmbientSample;
using mt::Vector3;

TEST(AmbientCube, PacksNibblesInPlaceAndUnpacksWithinTheScale) {
    AmbientCube cube{};
    cube.colors[0] = {1, 0.5f, -1}; // red at scale, half green, negative blue
    cube.colors[3] = {0, 2, 7};     // green at scale; blue of a zero scale
    const Vector3 scale(1, 2, 0);
    ambient::PackedAmbientCube packed;
    std::fill(std::begin(packed.bytes), std::end(packed.bytes), 0xFF);
    ambient::PackCube(cube, scale, packed);
    const std::uint8_t expected[9] = {0xF0, 0x00, 0x00, 0x30, 0x0F, 0x00, 0x00, 0x00, 0x00};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(packed.bytes[i], expected[i]) << i;

    EXPECT_NEAR(ambient::UnpackCubeValue(packed, 0, 0, 1), 0.9677419f, 1e-6f);
    EXPECT_EQ(ambient::UnpackCubeValue(packed, 0, 0, 2), 1.0f) << "clamped to 1";
    EXPECT_EQ(ambient::UnpackCubeValue(packed, 0, 2, 5), 0.0f);
}

Vector3 Trilinear(const std::vector<AmbientSample>& samples, int n, Vector3 p, int d) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y), z = static_cast<int>(p.z);
    const float fx = p.x - x, fy = p.y - y, fz = p.z - z;
    Vector3 sum(0, 0, 0);
    for (int k = 0; k < 8; ++k) {
        const int i = x + (k & 1), j = y + (k >> 1 & 1), l = z + (k >> 2 & 1);
        const float w = ((k & 1) ? fx : 1 - fx) * ((k & 2) ? fy : 1 - fy) * ((k & 4) ? fz : 1 - fz);
        const int index = (l * n + j) * n + i;
        sum += samples[static_cast<std::size_t>(index)].cube.colors[d] * w;
    }
    return sum;
}

TEST(AmbientZones, BothFormsAnswerWithTheSamplesTheyWereCompiledFrom) {
    zurtl_test::CapturedOutputs outputs;
    constexpr int n = 7;
    const std::vector<AmbientSample> samples = zurtl_test::Field(n, 99);
    const Vector3 min(-3, 10, 2);
    const float step = 2;
    const Vector3 max = min + Vector3(1, 1, 1) * (step * (n - 1));
    const ambient::ZoneB grid(min, max, step, samples);
    const ambient::ZoneA tree(min, max, step, samples);
    EXPECT_EQ(grid.Counts.x, n + 1) << "one beyond the largest index, plus one";
    EXPECT_EQ(tree.Counts.x, n);
    EXPECT_TRUE(grid.Samples.empty());
    EXPECT_TRUE(tree.Samples.empty());
    EXPECT_GT(tree.Nodes.size(), 0u);

    std::mt19937 random(5);
    std::uniform_real_distribution<float> where(0, n - 1);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // Lattice points and points between them.
        Vector3 cell(where(random), where(random), where(random));
        if (i % 3 == 0) cell = Vector3(std::floor(cell.x), std::floor(cell.y), std::floor(cell.z));
        const Vector3 p = min + cell * step;
        Vector3 fromGrid[6], fromTree[6];
        const bool gridAnswers = grid.Lookup(p, fromGrid);
        ASSERT_TRUE(tree.Lookup(p, fromTree));
        for (int d = 0; d < ambient::kDirections; ++d) {
            const Vector3 expected = Trilinear(
                samples, n, {std::min(cell.x, n - 1.001f), std::min(cell.y, n - 1.001f), std::min(cell.z, n - 1.001f)},
                d);
            if (i % 3 == 0) {
                // On the lattice the tree gives back each sample exactly.
                EXPECT_NEAR(fromTree[d].x, expected.x, 1e-3f);
                EXPECT_NEAR(fromTree[d].z, expected.z, 1e-3f);
            }
            if (gridAnswers) {
                // Nibbles of the channel's scale: within one step of 1/15.5 of it.
                EXPECT_NEAR(fromGrid[d].x, expected.x, grid.Scale.x / 15.5f + 1e-4f);
                EXPECT_NEAR(fromGrid[d].y, expected.y, grid.Scale.y / 15.5f + 1e-4f);
                EXPECT_NEAR(fromGrid[d].z, expected.z, grid.Scale.z / 15.5f + 1e-4f);
            }
        }
    }

    Vector3 untouched[6] = {{7, 7, 7}};
    EXPECT_FALSE(grid.Lookup(min - Vector3(0.01f, 0, 0), untouched));
    EXPECT_FALSE(tree.Lookup(max + Vector3(0, 0.01f, 0), untouched));
    EXPECT_EQ(untouched[0].x, 7);
    EXPECT_TRUE(tree.Lookup(max, untouched)) << "the box's faces belong to it";
    EXPECT_TRUE(grid.GetCubeColor({n - 1, 0, 0}, untouched)) << "its far corners lie in the padding layer";
    const ambient::ZoneB wide(min, max + Vector3(step, step, step) * 2, step, samples);
    EXPECT_FALSE(wide.GetCubeColor({n, 0, 0}, untouched)) << "the last layer has no far corners";
    EXPECT_NE(outputs.TakeLog().find("All: size: "), std::string::npos);
}

TEST(AmbientZones, GridRunsSplitAt255AndCoverTheStartOfAColumn) {
    zurtl_test::CapturedOutputs outputs;
    std::vector<AmbientSample> column;
    for (int y = 3; y < 300; ++y) {
        AmbientSample s{};
        s.cell = {0, y, 0};
        for (auto& c : s.cube.colors) c = {0.5f, 0.25f, 1};
        column.push_back(s);
    }
    const ambient::ZoneB grid({0, 0, 0}, {1, 301, 1}, 1, column);
    // Column (0, 0): 301 values of y in runs of 255 and 46, starting at y = 0.
    EXPECT_EQ(grid.Data[0], 255);
    EXPECT_EQ(grid.Data[10], 46);
    Vector3 cube[6];
    ASSERT_TRUE(grid.Lookup({0, 0, 0}, cube));
    EXPECT_NEAR(cube[0].y, 0.25f * 0.9677f, 1e-3f);
}

TEST(AmbientZones, GridColumnsWithoutSamplesBorrowFromTheirDiagonals) {
    zurtl_test::CapturedOutputs outputs;
    // Samples in the columns (x, z) = (0, 1), dim, and (1, 1), bright; the lattice is 3 x 2 x 3.
    std::vector<AmbientSample> samples(2);
    samples[0].cell = {0, 0, 1};
    samples[1].cell = {1, 0, 1};
    for (auto& c : samples[0].cube.colors) c = {0.2f, 0.2f, 0.2f};
    for (auto& c : samples[1].cube.colors) c = {1, 1, 1};
    const ambient::ZoneB grid({0, 0, 0}, {2, 1, 2}, 1, samples);
    const float bright = 15 * 0.06451613f, dim = 3 * 0.06451613f;
    // Column (0, 0) is diagonal to the bright one and takes its list; (1, 0) is beside it and is covered by the run
    // along z that the bright column starts.
    const struct {
        ambient::VectorI cell;
        float red;
    } cases[] = {{{0, 0, 0}, bright}, {{0, 0, 1}, dim}, {{1, 0, 0}, bright}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.cell.x << ", z " << c.cell.z);
        Vector3 cube[6];
        ASSERT_TRUE(grid.GetCubeColor(c.cell, cube));
        EXPECT_NEAR(cube[0].x, c.red, 1e-6f);
    }
}

std::vector<AmbientSample> EvenLight(int nx, int ny, int nz) {
    std::vector<AmbientSample> samples;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                AmbientSample s{};
                s.cell = {x, y, z};
                for (auto& c : s.cube.colors) c = {0.5f, 0.5f, 0.5f};
                samples.push_back(s);
            }
    return samples;
}

TEST(AmbientZones, TreeSplitsTakeTheLowerAxisOnEqualCostsAndLeavesFillTheirCorners) {
    zurtl_test::CapturedOutputs outputs;
    // Even light costs nothing anywhere: x splits first, then y, then z, each at the middle; children come first.
    const ambient::ZoneA cube({0, 0, 0}, {2, 2, 2}, 1, EvenLight(3, 3, 3));
    ASSERT_EQ(cube.Nodes.size(), 7u);
    EXPECT_EQ(cube.Leafs.size(), 8u);
    ASSERT_EQ(cube.StartNode, 6);
    const ambient::ZoneA::Node& root = cube.Nodes[6];
    EXPECT_EQ(root.SplitComponent, 0);
    EXPECT_EQ(root.SplitPosition, 1);
    ASSERT_GE(root.PosChild, 0);
    EXPECT_EQ(cube.Nodes[static_cast<std::size_t>(root.PosChild)].SplitComponent, 1);
    EXPECT_EQ(cube.Leafs[0].Min.x, 1) << "the positive side is built first";

    // One layer in x: the leaf's far corners in x repeat the near ones.
    const ambient::ZoneA flat({0, 0, 0}, {0, 1, 1}, 1, EvenLight(1, 2, 2));
    ASSERT_EQ(flat.StartNode, -1);
    const std::int32_t expected[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(flat.Leafs[0].ColorIDs[k], expected[k]) << k;
}

TEST(AmbientZones, SamplesThatCannotMakeAZoneFailIt) {
    zurtl_test::CapturedOutputs outputs;
    AmbientSample good{};
    good.cell = {1, 1, 1};
    AmbientSample negative = good;
    negative.cell.y = -1;
    AmbientSample notFinite = good;
    notFinite.cube.colors[2].y = NAN;
    AmbientSample huge = good;
    huge.cell.x = 1 << 30;
    const struct {
        const char* name;
        std::vector<AmbientSample> samples;
        float step;
    } cases[] = {
        {"no samples", {}, 1},
        {"negative cell", {negative}, 1},
        {"colour not finite", {notFinite}, 1},
        {"huge cell", {huge}, 1},
        {"step 0", {good}, 0},
        {"negative step", {good}, -1},
        {"step not finite", {good}, INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ambient::ZoneB({0, 0, 0}, {4, 4, 4}, c.step, c.samples), ambient::FailedToCreateZone);
        EXPECT_THROW(ambient::ZoneA({0, 0, 0}, {4, 4, 4}, c.step, c.samples), ambient::FailedToCreateZone);
    }
    // A tree lattice of two points per axis is one leaf.
    const ambient::ZoneA single({0, 0, 0}, {1, 1, 1}, 1, {good});
    EXPECT_EQ(single.StartNode, -1);
    EXPECT_TRUE(single.Nodes.empty());
}

TEST(AmbientZones, ATreeThatPeelsOneLayerASplitFails) {
    // A line of samples whose zigzag grows along x: the cheapest split is always the first plane past the low end,
    // so every split peels one layer, and the tree would be as deep as the line is long.
    zurtl_test::CapturedOutputs outputs;
    std::vector<AmbientSample> line;
    constexpr int kLength = 4000;
    for (int x = 0; x < kLength; ++x) {
        AmbientSample s{};
        s.cell = {x, 0, 0};
        const float zigzag = (x % 2 ? -1.0f : 1.0f) * static_cast<float>(x);
        for (mt::Vector3& c : s.cube.colors) c = mt::Vector3(zigzag, zigzag, zigzag);
        line.push_back(s);
    }
    EXPECT_THROW(ambient::ZoneA({0, 0, 0}, {kLength, 1, 1}, 1, line), ambient::FailedToCreateZone);
    EXPECT_NE(outputs.TakeLog().find("AS: the tree grows deeper than 512 splits.\n"), std::string::npos);
}

TEST(AmbientZones, TreeWalksFindTheFarSideOfAVastZone) {
    zurtl_test::CapturedOutputs outputs;
    // The point lies more steps from the minimum than an int counts.
    std::vector<AmbientSample> row;
    for (int x = 0; x < 4; ++x) {
        AmbientSample s{};
        s.cell = {x, 0, 0};
        for (auto& color : s.cube.colors) color = Vector3(1, 1, 1) * static_cast<float>(x);
        row.push_back(s);
    }
    const ambient::ZoneA vast({0, 0, 0}, {1e20f, 1, 1}, 1, row);
    ASSERT_FALSE(vast.Nodes.empty());
    Vector3 far[6];
    ASSERT_TRUE(vast.Lookup({1e19f, 0, 0}, far));
    EXPECT_EQ(far[0].x, 3.0f);
}

} // namespace
