/*
 * Builds bsp::Tree grids and checks what their queries report against results worked out
 * separately. Small helpers make a tree, run one query and return the user data sorted, or collect
 * leaves in the order they are met. The first tests use fixed layouts to pin down borders, flags,
 * slot reuse and list order. Later ones draw boxes, points, spheres and rays from fixed seeds and
 * compare them with a scan of a plain list or with the walk down the nodes. Init runs before any
 * object is added, since it discards the handles of an earlier grid.
 */
#include <zurtl/spatial/bsp/tree.h>

#include <gtest/gtest.h>
#include <tests/support/captured_outputs.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using mt::Vector3;

// Meets any flags except 0, so a handle whose flags were cleared stays hidden even from this mask.
constexpr std::uint32_t kAll = ~0u;

/// Collects user data, optionally stopping after a number of objects.
struct Collector final : bsp::IObjectEnumerator {
    // Kept in the order of the reports; tests of the order read this directly, the others go
    // through Sorted.
    std::vector<std::uintptr_t> seen;
    std::size_t stopAfter = SIZE_MAX;
    // A result other than 0 ends the enumeration. The id is stored before the check, so a
    // stopAfter of 1 leaves exactly one id, and SIZE_MAX in effect never stops.
    int OnObject(std::uintptr_t userData) override {
        seen.push_back(userData);
        return seen.size() >= stopAfter ? 1 : 0;
    }
    std::vector<std::uintptr_t> Sorted() const {
        auto s = seen;
        std::sort(s.begin(), s.end());
        return s;
    }
};

// Records leaf indices in the order the query reaches them; returning true asks for the next leaf.
struct LeafCollector final : bsp::ISpatialLeafEnumerator {
    std::vector<std::int32_t> leaves;
    bool OnLeaf(std::int32_t leaf, std::uint32_t) override {
        leaves.push_back(leaf);
        return true;
    }
};

// Leaves are one cell wide in x and z and yFactor cells tall in y.
std::unique_ptr<bsp::Tree> MakeTree(Vector3 min, Vector3 max, int cell, int yFactor) {
    auto tree = std::make_unique<bsp::Tree>();
    tree->Init(min, max, cell, yFactor);
    return tree;
}

// Each call has its own collector, so it can also run inside the callback of another enumeration.
// Sorting drops the report order but keeps duplicates, so an object reported twice makes a
// comparison fail.
std::vector<std::uintptr_t> Box(bsp::Tree& tree, Vector3 min, Vector3 max, std::uint32_t mask = kAll) {
    Collector c;
    tree.EnumBox(mask, min, max, false, &c);
    return c.Sorted();
}

// With noTest set, the result is every entry of the leaf holding the point, whether or not its box
// contains the point. Tests use that to see which leaves list an object.
std::vector<std::uintptr_t> Point(bsp::Tree& tree, Vector3 p, bool noTest = false) {
    Collector c;
    tree.EnumPoint(kAll, p, noTest, &c);
    return c.Sorted();
}

using Ids = std::vector<std::uintptr_t>;

TEST(BspTree, BuildsPowerOfTwoGridsOfCells) {
    zurtl_test::CapturedOutputs outputs;
    auto cube = MakeTree({0, 0, 0}, {16, 16, 16}, 1, 1);
    // 16 cells along each of three axes give 16 * 16 * 16 = 4096 leaves, and a full binary tree
    // has one inner node fewer than leaves.
    EXPECT_EQ(cube->GetNodeCount(), 4095);
    EXPECT_EQ(cube->GetLeafCount(), 4096);
    // A tie between vertical and horizontal goes to y, then x, then z.
    EXPECT_EQ(cube->GetNode(0).axis, 1);
    EXPECT_EQ(cube->GetNode(0).split, 8);
    EXPECT_EQ(cube->GetNode(1).axis, 0);
    EXPECT_EQ(cube->GetNode(2).axis, 2);
    // No object has been added yet, so the handle and element counts are room reserved in advance.
    // The byte figures fix the element sizes too: 65520 / 4095 is 16 bytes a node and 10240 / 256
    // is 40 bytes a handle, so a change to either structure shows up here.
    cube->PrintStatistics();
    EXPECT_EQ(outputs.TakeLog(), "Nodes:                4095, 65520 bytes\n"
                                 "Object handles:       256, 10240 bytes\n"
                                 "Leaves:               4096, 16384 bytes\n"
                                 "Tree handles:         1024, 8192 bytes\n"
                                 "Leaf elements:        1024, 4096 bytes\n"
                                 "Handle leaf elements: 1024, 8192 bytes\n"
                                 "\nTotal bytes: 112624\n");

    // World (-0.5, 0, 0)-(8, 100, 8), yFactor 4: grid (-1, 0, 0)-(15, 128, 8), leaves of 1 x 4 x 1 cells.
    auto tall = MakeTree({-0.5f, 0, 0}, {8, 100, 8}, 1, 4);
    // 16 cells in x, 128 / 4 = 32 layers in y and 8 cells in z multiply to 4096.
    EXPECT_EQ(tall->GetLeafCount(), 4096);
    LeafCollector leaves;
    // The box keeps 0.1 away from the leaf's borders, more than the split tolerance of 1/32, so no
    // neighbour is reached.
    tall->QueryBox({-0.9f, 0.1f, 0.1f}, {-0.1f, 3.9f, 0.9f}, &leaves, 0);
    EXPECT_EQ(leaves.leaves.size(), 1u) << "a leaf spans four cells in y";
    tall->AddObject(1, 1, {-0.9f, 0.1f, 0.1f}, {-0.8f, 0.2f, 0.2f});
    // The point lies well above the object's top at y = 0.2. It is found because both fall in the
    // leaf covering y from 0 to 4 and the box test is off.
    EXPECT_EQ(Point(*tall, {-0.5f, 3.5f, 0.5f}, true), Ids{1}) << "lower x rounds down to -1";
    EXPECT_EQ(Point(*tall, {14.5f, 127, 7.5f}, true), Ids{});

    // Splits are midpoints in world units far from the origin too.
    auto far = MakeTree({200, 0, 0}, {400, 1, 1}, 1, 1);
    EXPECT_EQ(far->GetNode(0).split, 328) << "200 + 256 / 2";
}

// Input that cannot be divided into cells must still give a usable tree: the root is a leaf, every
// object is listed there, and the box tests alone decide what a query reports.
TEST(BspTree, DegenerateGridsGiveOneLeafThatStillAnswers) {
    const struct {
        const char* name;
        Vector3 min, max;
        int cell, yFactor;
    } cases[] = {
        {"cell 0", {0, 0, 0}, {10, 10, 10}, 0, 1},      {"negative cell", {0, 0, 0}, {10, 10, 10}, -4, 1},
        {"factor 0", {0, 0, 0}, {10, 10, 10}, 1, 0},    {"infinite world", {0, 0, 0}, {INFINITY, 10, 10}, 1, 1},
        {"NaN world", {NAN, 0, 0}, {10, 10, 10}, 1, 1}, {"one cell wide", {0, 0, 0}, {1, 1, 1}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = MakeTree(c.min, c.max, c.cell, c.yFactor);
        EXPECT_EQ(tree->GetNodeCount(), 0);
        EXPECT_EQ(tree->GetLeafCount(), 1);
        const std::int32_t h = tree->AddObject(7, 1, {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f});
        EXPECT_EQ(Point(*tree, {0.3f, 0.3f, 0.3f}), Ids{7});
        // The new box lies outside the one-cell world of the last case, and must be found there
        // all the same.
        tree->UpdateBox(h, {5, 5, 5}, {6, 6, 6});
        EXPECT_EQ(Box(*tree, {4, 4, 4}, {5, 5, 5}), Ids{7});
        // The segment ends at x = 0, well short of the box starting at x = 5. It still hits,
        // because the box is listed in the one leaf the ray reaches and the ray's test has no far
        // end.
        bsp::SegmentQuery ray{{-1, 5.5f, 5.5f}, {1, 0, 0}, {}, {}, true, true};
        Collector hits;
        tree->EnumRay(kAll, &ray, false, &hits);
        EXPECT_EQ(hits.seen, Ids{7});
        tree->ReleaseHandle(h);
        EXPECT_EQ(Box(*tree, {-100, -100, -100}, {100, 100, 100}), Ids{});
    }
}

TEST(BspTree, HandlesKeepFlagsAndRecycleSlotsLastReleasedFirst) {
    auto tree = MakeTree({0, 0, 0}, {16, 16, 16}, 1, 1);
    const std::int32_t a = tree->AddObject(1, 0x0F, {1, 1, 1}, {2, 2, 2});
    const std::int32_t b = tree->CreateHandle(2);
    const std::int32_t c = tree->CreateHandle(3);
    tree->AddFlags(0x30, a);
    tree->RemoveFlags(0x01, a);
    // 0x0F with 0x30 added is 0x3F, and removing 0x01 leaves 0x3E. Taking the flags also clears
    // them, hence the 0 that follows.
    EXPECT_EQ(tree->TakeFlags(a), 0x3Eu);
    EXPECT_EQ(tree->TakeFlags(a), 0u);
    tree->SetFlags(a, 0x80);
    // The handle now has flags that meet the mask but no box yet, so the next query shows that
    // flags alone do not make it visible.
    tree->SetFlags(b, 0x80);
    EXPECT_EQ(Box(*tree, {0, 0, 0}, {16, 16, 16}), Ids{1}) << "an unplaced handle is never found";
    tree->UpdateBox(b, {3, 3, 3}, {4, 4, 4});
    EXPECT_EQ(Box(*tree, {0, 0, 0}, {16, 16, 16}), (Ids{1, 2}));
    // Both handles carry 0x80 and nothing else, so the mask 0x01 meets neither.
    EXPECT_EQ(Box(*tree, {0, 0, 0}, {16, 16, 16}, 0x01), Ids{});
    tree->ClearFlags(b);
    EXPECT_EQ(Box(*tree, {0, 0, 0}, {16, 16, 16}), Ids{1});

    tree->ReleaseHandle(b);
    tree->ReleaseHandle(c);
    // A handle of -1 stands for none: releasing it must not put a slot on the free list, or the
    // creations below would not return c, b and then the unused slot 3.
    tree->ReleaseHandle(-1);
    EXPECT_EQ(tree->CreateHandle(9), c);
    EXPECT_EQ(tree->CreateHandle(9), b);
    EXPECT_EQ(tree->CreateHandle(9), 3);

    tree->SetTreeFlags(0x5, true);
    tree->SetTreeFlags(0x1, false);
    EXPECT_EQ(tree->GetTreeFlags(), 0x4u);
    // A second Init on a used tree starts over: tree flags go back to 0 and the object placed
    // earlier is gone.
    tree->Init({0, 0, 0}, {16, 16, 16}, 1, 1);
    EXPECT_EQ(tree->GetTreeFlags(), 0u);
    EXPECT_EQ(Box(*tree, {0, 0, 0}, {16, 16, 16}), Ids{}) << "Init discards every handle";
}

TEST(BspTree, MovedBoxesAreFoundWhereTheyAre) {
    auto tree = MakeTree({0, 0, 0}, {16, 16, 16}, 1, 1);
    const std::int32_t h = tree->AddObject(5, 1, {3.5f, 3.5f, 3.5f}, {3.75f, 3.75f, 3.75f});
    // A minimum moved exactly onto the boundary of its own cell: the box now touches the cell below.
    tree->UpdateBox(h, {3, 3.5f, 3.5f}, {3.75f, 3.75f, 3.75f});
    // A point exactly on the plane x = 3 can be looked up in the cell on either side, so the
    // object has to be listed in whichever one the lookup picks.
    EXPECT_EQ(Point(*tree, {3, 3.6f, 3.6f}), Ids{5});
    tree->UpdateBox(h, {9.1f, 3.5f, 3.5f}, {9.2f, 3.75f, 3.75f});
    // The test is off here on purpose: a stale entry would be hidden by the box test, as the
    // object's box has moved away.
    EXPECT_EQ(Point(*tree, {3.6f, 3.6f, 3.6f}, true), Ids{}) << "no entry is left in the old leaves";
    EXPECT_EQ(Point(*tree, {9.15f, 3.6f, 3.6f}), Ids{5});
    // This move stays inside the cell from 9 to 10, so the leaves do not change, yet the stored
    // box must. Otherwise the point at 9.15 would still be inside the old one.
    tree->UpdateBox(h, {9.3f, 3.5f, 3.5f}, {9.4f, 3.75f, 3.75f});
    EXPECT_EQ(Point(*tree, {9.15f, 3.6f, 3.6f}), Ids{}) << "the stored box is the last one given";
    EXPECT_EQ(Point(*tree, {9.35f, 3.6f, 3.6f}), Ids{5});
}

TEST(BspTree, SmallMovesAcrossTheToleranceOfASplitChangeTheLeavesListingABox) {
    auto tree = MakeTree({0, 0, 0}, {16, 16, 16}, 1, 1);
    // The tolerance is 1/32 = 0.03125, so the limit is 3.96875. A maximum equal to it stays on the
    // near side, and the next larger float already crosses.
    const float edge = 4 - 1.0f / 32; // a maximum above this reaches the cell beyond the split at 4
    const std::int32_t h = tree->AddObject(7, 1, {3.2f, 3.2f, 3.2f}, {3.5f, 3.5f, 3.5f});
    const struct {
        float maxX;
        bool listedBeyond;
    } steps[] = {
        {edge, false}, {std::nextafter(edge, 5.0f), true}, {3.9f, false}, {4.2f, true}, {4.1f, true}, {3.6f, false},
    };
    // The steps run on one handle in sequence, so each starts from the leaves the step before left
    // behind. They cover entering, leaving, and moving from 4.2 to 4.1 while staying listed beyond
    // the split.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.maxX);
        tree->UpdateBox(h, {3.2f, 3.2f, 3.2f}, {step.maxX, 3.5f, 3.5f});
        // Without the test, a point lists every entry of its leaf.
        EXPECT_EQ(Point(*tree, {4.5f, 3.3f, 3.3f}, true), step.listedBeyond ? Ids{7} : Ids{});
        // The minimum stays at 3.2 throughout, so the near leaf must keep its entry whatever
        // happens beyond the split.
        EXPECT_EQ(Point(*tree, {3.3f, 3.3f, 3.3f}, true), Ids{7});
    }
}

TEST(BspTree, ALeafListsItsObjectsNewestFirstAfterManyMovesReshuffleTheStore) {
    auto tree = MakeTree({0, 0, 0}, {16, 16, 16}, 1, 1);
    Ids expected;
    for (std::uintptr_t id = 0; id < 40; ++id) {
        tree->AddObject(id, 1, {1.2f, 1.2f, 1.2f}, {1.4f, 1.4f, 1.4f});
        // Inserting at the front builds the list 39, 38, ... 0, which is the newest-first order a
        // leaf reports.
        expected.insert(expected.begin(), id);
    }
    // Boxes hopping between leaves take and give up many of the store's blocks.
    std::vector<std::int32_t> movers;
    for (int i = 0; i < 200; ++i) movers.push_back(tree->AddObject(100 + i, 1, {5.2f, 5.2f, 5.2f}, {5.4f, 5.4f, 5.4f}));
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            // Movers start at 2.2 or above on every axis, so they never enter the leaf of the 40
            // fixed objects, whose list must stay untouched. Mover 13, for example, goes to x =
            // 3.2 and z = 3.2, and the round raises y by 2.
            const Vector3 min(2.2f + static_cast<float>(i % 12), 2.2f + static_cast<float>(2 * round),
                              2.2f + static_cast<float>(i / 12 % 12));
            tree->UpdateBox(movers[i], min, min + Vector3(0.2f, 0.2f, 0.2f));
        }
        Collector inLeaf;
        tree->EnumPoint(kAll, {1.3f, 1.3f, 1.3f}, true, &inLeaf);
        // Compared without sorting, as a list relinked in the wrong order would still hold the
        // same ids.
        EXPECT_EQ(inLeaf.seen, expected) << "round " << round;
        // The fixed boxes end at 1.4, outside this query, so the count is that of the movers
        // alone. A lost or repeated mover changes it.
        EXPECT_EQ(Box(*tree, {2, 2, 2}, {15, 15, 15}).size(), movers.size());
    }
}

TEST(BspTree, ShapesFollowTheirBorderRules) {
    auto tree = MakeTree({0, 0, 0}, {16, 16, 16}, 1, 1);
    tree->AddObject(1, 1, {2, 2, 2}, {4, 4, 4});
    EXPECT_EQ(Box(*tree, {4, 3, 3}, {5, 5, 5}), Ids{1}) << "touching boxes meet";
    EXPECT_EQ(Box(*tree, {4.01f, 3, 3}, {5, 5, 5}), Ids{});
    EXPECT_EQ(Point(*tree, {4, 4, 4}), Ids{1});

    Collector sphere;
    tree->EnumSphere(kAll, {6, 3, 3}, 2, false, &sphere);
    // The nearest point of the box is at x = 4, a distance of 2 from the centre. The comparison is
    // strict, unlike that of boxes, so a radius of 2 misses and 2.01 hits.
    EXPECT_EQ(sphere.seen, Ids{}) << "a sphere touching at its radius does not meet";
    tree->EnumSphere(kAll, {6, 3, 3}, 2.01f, false, &sphere);
    EXPECT_EQ(sphere.seen, Ids{1});

    // A box reaching three leaves is reported once; the no-test flag reports the whole leaf.
    tree->AddObject(2, 1, {5.1f, 5.1f, 5.1f}, {5.2f, 5.2f, 5.2f});
    EXPECT_EQ(Point(*tree, {5.9f, 5.9f, 5.9f}, true), Ids{2});
    // With the test on, the point at 5.9 lies outside the box ending at 5.2, though both share a
    // leaf.
    EXPECT_EQ(Point(*tree, {5.9f, 5.9f, 5.9f}), Ids{});
    // Object 1 is listed in several leaves of this query; the query stamp marks it at the first
    // one, so that later leaves skip it.
    EXPECT_EQ(Box(*tree, {0, 0, 0}, {16, 16, 16}), (Ids{1, 2}));

    Collector first;
    first.stopAfter = 1;
    tree->EnumBox(kAll, {0, 0, 0}, {16, 16, 16}, false, &first);
    EXPECT_EQ(first.seen.size(), 1u);

    const std::uint32_t stamp = tree->GetQueryStamp();
    // The null enumerator shows that the call must return before it reports anything, and the
    // unchanged stamp that no query was begun.
    tree->EnumBox(0, {0, 0, 0}, {16, 16, 16}, false, nullptr);
    EXPECT_EQ(tree->GetQueryStamp(), stamp) << "a mask of 0 does nothing";
}

TEST(BspTree, RaysSweepBoxesAndReachPastTheirEnd) {
    auto tree = MakeTree({0, 0, 0}, {8, 8, 8}, 1, 1);
    // In a leaf from x = 6 to 7. The ray from 5.1 to 6.3 enters that leaf but stops before 6.4,
    // and still reports the object, since the object test goes on past the end of the segment.
    tree->AddObject(1, 1, {6.4f, 0.4f, 0.4f}, {6.6f, 0.6f, 0.6f});
    // At y = 1 a thin ray passes between this box, which starts at y = 1.4, and the first, which
    // ends at 0.6. Half-extents of 0.5 widen it to y from 0.5 to 1.5 and it meets both.
    tree->AddObject(2, 1, {2.4f, 1.4f, 0.4f}, {2.6f, 1.6f, 0.6f});
    const struct {
        const char* name;
        // Written as start, delta, an offset left at zero, half-extents, then the flags for a thin
        // ray and for a moving one. When it does not move, the delta is ignored and the box at the
        // start is tested.
        bsp::SegmentQuery ray;
        Ids hits;
    } cases[] = {
        {"start near a split, moving away", {{4.01f, 0.5f, 0.5f}, {3, 0, 0}, {}, {}, true, true}, {1}},
        {"start on a split", {{4, 0.5f, 0.5f}, {3, 0, 0}, {}, {}, true, true}, {1}},
        {"end near a split", {{7.5f, 0.5f, 0.5f}, {-3.49f, 0, 0}, {}, {}, true, true}, {1}},
        {"beyond the end, in a leaf it reaches", {{5.1f, 0.5f, 0.5f}, {1.2f, 0, 0}, {}, {}, true, true}, {1}},
        {"thin misses", {{0.1f, 1, 0.5f}, {7, 0, 0}, {}, {}, true, true}, {}},
        {"swept box reaches", {{0.1f, 1, 0.5f}, {7, 0, 0}, {}, {0.5f, 0.5f, 0.1f}, false, true}, {1, 2}},
        {"not moving: a box at the start", {{2.5f, 1, 0.5f}, {7, 0, 0}, {}, {0.5f, 0.5f, 0.1f}, false, false}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collector hits;
        tree->EnumRay(kAll, &c.ray, false, &hits);
        EXPECT_EQ(hits.Sorted(), c.hits);
    }
}

TEST(BspTree, LeavesListTheirEntriesNewestFirst) {
    zurtl_test::CapturedOutputs outputs;
    auto tree = MakeTree({0, 0, 0}, {2, 1, 1}, 1, 1);
    const std::int32_t a = tree->AddObject(1, 1, {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f});
    // Reaches from the first cell into the second, so both leaves list it; the other two objects
    // stay in the first.
    const std::int32_t b = tree->AddObject(2, 1, {0.2f, 0.2f, 0.2f}, {1.5f, 0.3f, 0.3f});
    tree->AddObject(3, 1, {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f});
    tree->DumpTree();
    // The dump prints handles, not user data: 2, 1, 0 are the objects with user data 3, 2, 1.
    EXPECT_EQ(outputs.TakeLog(), "node n.0\n>leaf n.0\n2\n1\n0\n>leaf n.1\n1\n");
    // This entry is in the middle of the first leaf's list and the next one released is at its
    // end, so unlinking is tried at both places.
    tree->ReleaseHandle(b);
    tree->ReleaseHandle(a);
    tree->DumpTree();
    EXPECT_EQ(outputs.TakeLog(), "node n.0\n>leaf n.0\n2\n>leaf n.1\n");
}

/// Nested enumerations and a plain list, driven by the same random operations.
struct Model {
    struct Object {
        Vector3 min, max;
        std::uint32_t flags;
        bool placed;
    };
    // Never shrinks: a released object stays with placed set to false, so an index remains valid
    // as user data for the whole run.
    std::vector<Object> objects; // indexed by user data
    // Parallel to objects. The entry of a released object is out of date, as the tree may have
    // given its slot to a newer one.
    std::vector<std::int32_t> handles;
};

TEST(BspTree, AgreesWithAPlainListUnderRandomWork) {
    std::mt19937 random(1234);
    // The engine's sequence is fixed by the standard but the distribution's is not, so a failing
    // step may have other numbers with another standard library.
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto tree = MakeTree({-20, -5, -20}, {40, 10, 40}, 4, 2);
    Model model;
    auto randomBox = [&](float size) {
        // Corners are drawn from slightly beyond the world given to Init, for instance x from -22
        // where the world starts at -20, so objects outside the world must be found as well.
        const Vector3 lo(uniform(-22, 42), uniform(-6, 11), uniform(-22, 42));
        // Every fourth box snaps to the grid, where boundaries matter most.
        const Vector3 min = random() % 4 == 0 ? Vector3(std::round(lo.x), std::round(lo.y), std::round(lo.z)) : lo;
        return std::pair{min, min + Vector3(uniform(0, size), uniform(0, size), uniform(0, size))};
    };
    // Borders count as inside, as in the tree's box test. Ids are appended in ascending order and
    // so compare directly with a sorted result; a point is the case where both corners are equal.
    auto expectBox = [&](Vector3 qmin, Vector3 qmax, std::uint32_t mask) {
        Ids expected;
        for (std::size_t i = 0; i < model.objects.size(); ++i) {
            const auto& o = model.objects[i];
            if (o.placed && (o.flags & mask) && o.min.x <= qmax.x && o.max.x >= qmin.x && o.min.y <= qmax.y &&
                o.max.y >= qmin.y && o.min.z <= qmax.z && o.max.z >= qmin.z)
                expected.push_back(i);
        }
        return expected;
    };
    // Boxes the segment meets, and (with `beyondEnd`) those the ray meets past its end.
    auto expectRay = [&](const bsp::SegmentQuery& q, bool beyondEnd) {
        Ids expected;
        for (std::size_t i = 0; i < model.objects.size(); ++i) {
            const auto& o = model.objects[i];
            if (!o.placed) continue;
            // The slab test in double precision, with no far end.
            double enter = -1e300, exit = 1e300;
            const float s[3] = {q.start.x, q.start.y, q.start.z}, d[3] = {q.delta.x, q.delta.y, q.delta.z};
            const float lo[3] = {o.min.x, o.min.y, o.min.z}, hi[3] = {o.max.x, o.max.y, o.max.z};
            bool hit = true;
            for (int a = 0; a < 3 && hit; ++a) {
                // For a delta of 0 the division gives infinities. With the start between the faces
                // they are of opposite sign and limit nothing; with the start outside they have
                // the same sign and the interval becomes empty.
                double t1 = (lo[a] - s[a]) / static_cast<double>(d[a]), t2 = (hi[a] - s[a]) / static_cast<double>(d[a]);
                if (t1 > t2) std::swap(t1, t2);
                enter = std::max(enter, t1), exit = std::min(exit, t2);
                // Checking after each axis is enough, since enter can only grow and exit only
                // shrink. A box entered at 1.5 and left at 2 lies past the end: it counts with
                // beyondEnd and not without.
                hit = enter <= exit && exit >= 0 && (beyondEnd || enter <= 1);
            }
            if (hit) expected.push_back(i);
        }
        return expected;
    };

    struct Nested final : bsp::IObjectEnumerator {
        bsp::Tree* tree;
        Vector3 min, max;
        std::vector<Ids> inner;
        Ids outer;
        int OnObject(std::uintptr_t id) override {
            outer.push_back(id);
            // Runs a whole second query on the first, fourth, seventh and so on reported object,
            // while the outer one is under way. Its marks must neither hide objects from the outer
            // query nor make them appear twice.
            if (outer.size() % 3 == 1) inner.push_back(Box(*tree, min, max));
            return 0;
        }
    };

    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        // Of ten values, three add, three move, one releases, two query boxes and points, and one
        // casts a ray. With no handles yet, the step always adds, which keeps the modulo by the
        // object count below from dividing by 0.
        const unsigned op = random() % 10;
        if (op < 3 || model.handles.empty()) {
            const auto [min, max] = randomBox(6);
            const std::uint32_t flags = 1u << (random() % 3);
            const std::uintptr_t id = model.objects.size();
            model.objects.push_back({min, max, flags, true});
            model.handles.push_back(tree->AddObject(id, flags, min, max));
        } else if (op < 6) {
            const std::size_t id = random() % model.objects.size();
            // Released objects must be skipped: their old handle may now belong to another object,
            // and moving it would change the wrong box.
            if (!model.objects[id].placed) continue;
            auto& o = model.objects[id];
            // Mostly small moves, sometimes a jump.
            const float reach = random() % 5 == 0 ? 30.0f : 0.5f;
            const Vector3 shift(uniform(-reach, reach), uniform(-reach, reach), uniform(-reach, reach));
            o.min += shift, o.max += shift;
            if (random() % 3 == 0) o.min = Vector3(std::round(o.min.x), std::round(o.min.y), std::round(o.min.z));
            // The model is changed first and its own values are passed on, so tree and list hold
            // exactly the same floats.
            tree->UpdateBox(model.handles[id], o.min, o.max);
        } else if (op < 7) {
            const std::size_t id = random() % model.objects.size();
            if (!model.objects[id].placed) continue;
            model.objects[id].placed = false;
            tree->ReleaseHandle(model.handles[id]);
        } else if (op < 9) {
            const auto [qmin, qmax] = randomBox(15);
            // Objects have one flag out of 0x1, 0x2 and 0x4, so this mask selects about a third of
            // them.
            const std::uint32_t mask = random() % 4 == 0 ? 0x2u : kAll;
            ASSERT_EQ(Box(*tree, qmin, qmax, mask), expectBox(qmin, qmax, mask));
            ASSERT_EQ(Point(*tree, qmin), expectBox(qmin, qmin, kAll));
            const auto [innerMin, innerMax] = randomBox(15);
            Nested nested;
            nested.tree = tree.get();
            nested.min = innerMin, nested.max = innerMax;
            tree->EnumBox(kAll, qmin, qmax, false, &nested);
            std::sort(nested.outer.begin(), nested.outer.end());
            // The outer result covers the full mask and is compared for equality, so a missing
            // object and a repeated one both fail.
            ASSERT_EQ(nested.outer, expectBox(qmin, qmax, kAll)) << "the outer enumeration goes on unharmed";
            for (const Ids& inner : nested.inner) ASSERT_EQ(inner, expectBox(innerMin, innerMax, kAll));
        } else {
            const auto [from, to] = randomBox(40);
            bsp::SegmentQuery ray{from, to - from, {}, {}, true, true};
            // Half the rays run level, which exercises the handling of a zero delta in y.
            if (random() % 2) ray.delta = Vector3(ray.delta.x, 0, ray.delta.z);
            Collector hits;
            tree->EnumRay(kAll, &ray, false, &hits);
            // How far past its end a ray reports depends on the leaves it touches, so no exact
            // list is expected. The result must contain all boxes the segment meets and none that
            // the endless ray misses.
            const Ids found = hits.Sorted(), met = expectRay(ray, false), reachable = expectRay(ray, true);
            ASSERT_TRUE(std::includes(found.begin(), found.end(), met.begin(), met.end()));
            ASSERT_TRUE(std::includes(reachable.begin(), reachable.end(), found.begin(), found.end()));
        }
    }
}

TEST(BspTree, ObjectsOnSplitPlanesAreFoundInWorldsFarFromTheOrigin) {
    // Far out, a float's spacing exceeds the split tolerance of 1/32: at 1e6 it is 1/16, at 2e7 it is 2.
    for (const float centre : {0.0f, 1e6f, -2e7f}) {
        SCOPED_TRACE(centre);
        std::mt19937 random(117);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        constexpr int kCell = 64;
        const Vector3 c(centre, 0, centre);
        // 1024 by 256 by 1024 units in cells of 64 make 16 by 4 by 16 leaves. All three centres
        // are multiples of 64, so the planes fall on whole cells in each world.
        auto tree = MakeTree(c - Vector3(512, 128, 512), c + Vector3(512, 128, 512), kCell, 1);
        std::vector<std::pair<Vector3, Vector3>> objects;
        // The split planes lie on whole cells; half the objects lie flat on one of them.
        auto onGrid = [&](float v) { return std::round(v / kCell) * kCell; };
        for (std::uintptr_t id = 0; id < 400; ++id) {
            Vector3 min = c + Vector3(uniform(-500, 480), uniform(-120, 100), uniform(-500, 480));
            Vector3 max = min + Vector3(uniform(2, 20), uniform(2, 20), uniform(2, 20));
            if (id % 2 == 0) {
                // Takes the axes in turn: id 0 is flattened in x, 2 in y, 4 in z, 6 in x again.
                // The pointer arithmetic needs x, y and z to be adjacent floats.
                float* lo = &min.x + id / 2 % 3;
                float* hi = &max.x + id / 2 % 3;
                *lo = *hi = onGrid(*lo);
            }
            // Position in the list and user data are the same number, which the searches by id
            // below rely on.
            objects.emplace_back(min, max);
            tree->AddObject(id, 1, min, max);
        }
        for (int i = 0; i < 300; ++i) {
            const Vector3 lo = c + Vector3(uniform(-520, 500), uniform(-130, 110), uniform(-520, 500));
            Vector3 hi = lo + Vector3(uniform(0, 60), uniform(0, 60), uniform(0, 60));
            Ids expected;
            for (std::size_t id = 0; id < objects.size(); ++id) {
                const auto& [min, max] = objects[id];
                if (min.x <= hi.x && max.x >= lo.x && min.y <= hi.y && max.y >= lo.y && min.z <= hi.z && max.z >= lo.z)
                    expected.push_back(id);
            }
            ASSERT_EQ(Box(*tree, lo, hi), expected) << "query " << i;
        }
        // Rays find every object they meet, by a slab test in double precision.
        for (int i = 0; i < 300; ++i) {
            const Vector3 from = c + Vector3(uniform(-500, 500), uniform(-120, 120), uniform(-500, 500));
            const Vector3 to = c + Vector3(uniform(-500, 500), uniform(-120, 120), uniform(-500, 500));
            // The reference below uses this delta and not the end point, because far from the
            // origin the subtraction is rounded and both sides must test the same ray.
            const bsp::SegmentQuery ray{from, to - from, {}, {}, true, true};
            Collector hits;
            tree->EnumRay(kAll, &ray, false, &hits);
            const Ids found = hits.Sorted();
            for (std::size_t id = 0; id < objects.size(); ++id) {
                const auto& [min, max] = objects[id];
                // Limited to the segment itself. The tree may also report boxes past the end, so
                // each expected object is searched for and extra ones are accepted.
                double enter = 0, exit = 1;
                for (int a = 0; a < 3 && enter <= exit; ++a) {
                    const double o = (&from.x)[a], d = (&ray.delta.x)[a];
                    const double lo = (&min.x)[a], hi = (&max.x)[a];
                    if (d == 0) {
                        // With no movement along the axis, a start outside the slab is a miss: an
                        // enter of 2 exceeds any exit, which is at most 1, and so ends the loop.
                        if (o < lo || o > hi) enter = 2;
                        continue;
                    }
                    const double t1 = (lo - o) / d, t2 = (hi - o) / d;
                    enter = std::max(enter, std::min(t1, t2)), exit = std::min(exit, std::max(t1, t2));
                }
                if (enter <= exit) {
                    ASSERT_TRUE(std::binary_search(found.begin(), found.end(), id)) << "ray " << i << ", object " << id;
                }
            }
        }
        // Every object is found by a query of its own box, and by its own corner.
        for (std::size_t id = 0; id < objects.size(); ++id) {
            const Ids found = Box(*tree, objects[id].first, objects[id].second);
            ASSERT_TRUE(std::binary_search(found.begin(), found.end(), id)) << "object " << id;
            // The minimum corner of a flattened box lies right on a split plane, the hardest spot
            // for a point lookup that follows a single path.
            const Ids atCorner = Point(*tree, objects[id].first);
            ASSERT_TRUE(std::binary_search(atCorner.begin(), atCorner.end(), id)) << "object " << id;
        }
    }
}

TEST(BspTree, BoxesReachTheLeavesOfTheWalkInItsOrder) {
    // The walk down the nodes is the reference for the leaves a box reaches, and for their order.
    const struct {
        Vector3 min, max;
        int cell, yFactor;
    } trees[] = {
        {{0, 0, 0}, {1000, 50, 1000}, 16, 1},
        {{-0.5f, 0, 0}, {8, 100, 8}, 1, 4},
        {{-37, -5, 12}, {90, 300, 40}, 4, 2},
        {{0, 0, 0}, {8, 1, 64}, 2, 8},
    };
    std::mt19937 random(11);
    for (const auto& t : trees) {
        SCOPED_TRACE(t.max.y);
        auto tree = MakeTree(t.min, t.max, t.cell, t.yFactor);
        const Vector3 span = t.max - t.min;
        // Two of three values are spread over the world and a fifth of its extent beyond either
        // side. The rest sit at a cell boundary plus an offset: with cells of 16, 37 becomes 32
        // and then perhaps 32.03, just inside the tolerance.
        auto coordinate = [&](float lo, float extent) {
            const float v = std::uniform_real_distribution<float>(lo - 0.2f * extent, lo + 1.2f * extent)(random);
            // Often right at a cell boundary, or just within the walk's tolerance of one.
            const float offsets[] = {0, 1.0f / 32, -1.0f / 32, 0.03f, -0.03f};
            return random() % 3 ? v : std::round(v / t.cell) * t.cell + offsets[random() % 5];
        };
        for (int i = 0; i < 3000; ++i) {
            Vector3 lo(coordinate(t.min.x, span.x), coordinate(t.min.y, span.y), coordinate(t.min.z, span.z));
            Vector3 size(std::uniform_real_distribution<float>(0, 3.0f * t.cell)(random),
                         std::uniform_real_distribution<float>(0, 3.0f * t.cell)(random),
                         std::uniform_real_distribution<float>(0, 3.0f * t.cell)(random));
            // Inverted, NaN and infinite boxes have no expected leaves of their own; the query
            // merely has to agree with the walk. The first query of each tree, at i = 0, combines
            // all three.
            if (i % 50 == 0) size.y = -0.01f; // inverted
            if (i % 97 == 0) lo.z = NAN;
            if (i % 89 == 0) size.x = INFINITY;
            LeafCollector fromQuery;
            tree->QueryBox(lo, lo + size, &fromQuery, 0);
            std::vector<std::int32_t> fromWalk;
            auto visit = [&](std::int32_t leaf) {
                fromWalk.push_back(leaf);
                return true;
            };
            // Takes the address of node 0 as the start of the node array, so the tree must have at
            // least one node; a grid of a single leaf has none.
            bsp::internal::WalkBox(&tree->GetNode(0), tree->GetRoot(), bsp::internal::Point3(lo),
                                   bsp::internal::Point3(lo + size), visit);
            // The vectors are compared in order, so reaching the right leaves in another sequence
            // also fails.
            ASSERT_EQ(fromQuery.leaves, fromWalk) << i;
        }
    }
}

TEST(BspTree, EnumerationsReportInTheOrderOfTheWalk) {
    // The reference: the leaves in the order the walk reaches them, each listing its objects newest first, each
    // object reported where it is first met. Without moves, a leaf's newest objects are the last added.
    const struct {
        Vector3 min, max;
        int cell, yFactor;
    } trees[] = {{{0, 0, 0}, {200, 50, 200}, 16, 1}, {{-37, -5, 12}, {90, 300, 40}, 4, 2}};
    std::mt19937 random(7);
    for (const auto& t : trees) {
        SCOPED_TRACE(t.cell);
        auto tree = MakeTree(t.min, t.max, t.cell, t.yFactor);
        const Vector3 span = t.max - t.min;
        auto point = [&] {
            auto along = [&](float lo, float extent) {
                return std::uniform_real_distribution<float>(lo, lo + extent)(random);
            };
            return Vector3(along(t.min.x, span.x), along(t.min.y, span.y), along(t.min.z, span.z));
        };
        struct Object {
            Vector3 min, max;
            // The leaves that list the object, found by a query with its own box just before it is
            // added.
            std::set<std::int32_t> leaves;
        };
        std::vector<Object> objects;
        for (int i = 0; i < 400; ++i) {
            const Vector3 min = point();
            const float size = std::uniform_real_distribution<float>(0, 2.0f * t.cell)(random);
            Object o{min, min + Vector3(size, size * 0.5f, size), {}};
            LeafCollector reached;
            tree->QueryBox(o.min, o.max, &reached, 0);
            o.leaves.insert(reached.leaves.begin(), reached.leaves.end());
            tree->AddObject(objects.size(), 1, o.min, o.max);
            objects.push_back(o);
        }
        // Replays an enumeration: leaf by leaf, the highest index first as the newest, skipping
        // objects that fail the test or were met in an earlier leaf.
        const auto expected = [&](const std::vector<std::int32_t>& leaves, auto&& passes) {
            Ids order;
            std::set<std::uintptr_t> met;
            for (const std::int32_t leaf : leaves)
                for (std::size_t i = objects.size(); i-- > 0;)
                    if (objects[i].leaves.count(leaf) && passes(objects[i]) && met.insert(i).second) order.push_back(i);
            return order;
        };
        for (int q = 0; q < 300; ++q) {
            SCOPED_TRACE(q);
            // The edge runs from 0 to 3 cells, so every seventh query is a box of no size. Since 5
            // and 7 share no factor, each size is also tried with the test switched off.
            const Vector3 min = point(), max = min + Vector3(1, 1, 1) * (0.5f * t.cell * (q % 7));
            const bool noTest = q % 5 == 0;
            LeafCollector boxLeaves;
            tree->QueryBox(min, max, &boxLeaves, 0);
            const Ids inBox = expected(boxLeaves.leaves, [&](const Object& o) {
                return noTest || (o.min.x <= max.x && o.max.x >= min.x && o.min.y <= max.y && o.max.y >= min.y &&
                                  o.min.z <= max.z && o.max.z >= min.z);
            });
            Collector all;
            tree->EnumBox(kAll, min, max, noTest, &all);
            ASSERT_EQ(all.seen, inBox);
            Collector first;
            first.stopAfter = 2;
            tree->EnumBox(kAll, min, max, noTest, &first);
            // Stopping early must give the first two ids of the full order, or fewer if the full
            // result is shorter.
            ASSERT_EQ(first.seen, Ids(inBox.begin(), inBox.begin() + std::min<std::size_t>(2, inBox.size())));

            // Every fourth radius is 0, and with the strict comparison such a sphere meets nothing
            // unless the test is off.
            const float radius = 0.3f * t.cell * (q % 4);
            LeafCollector sphereLeaves;
            tree->QuerySphere(min, radius, &sphereLeaves, 0);
            const Ids inSphere = expected(sphereLeaves.leaves, [&](const Object& o) {
                // Distance from a coordinate to an interval, 0 within it: for the interval from 3
                // to 5, the value 1 gives 2, 4 gives 0 and 7 gives 2.
                const auto outside = [](float v, float lo, float hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; };
                const float dx = outside(min.x, o.min.x, o.max.x), dy = outside(min.y, o.min.y, o.max.y),
                            dz = outside(min.z, o.min.z, o.max.z);
                return noTest || dx * dx + dy * dy + dz * dz < radius * radius;
            });
            Collector round;
            tree->EnumSphere(kAll, min, radius, noTest, &round);
            ASSERT_EQ(round.seen, inSphere);
        }
    }
}

TEST(BspTree, CallbacksThatAddMoveOrReleaseObjectsAreSeenByTheRestOfTheEnumeration) {
    // Objects 0 and 1 share the first leaf, newest first, so 1 is met first; its callback changes the tree. The
    // box and the sphere both reach the two leaves on either side of x = 4, the first leaf walked first.
    using Act = void (*)(bsp::Tree&, std::int32_t first, std::int32_t second);
    const struct {
        const char* what;
        Vector3 firstMin, firstMax;
        Act act;
        Ids expected;
    } cases[] = {
        {"releasing one still to come",
         {1, 1, 1},
         {2, 2, 2},
         [](bsp::Tree& tree, std::int32_t first, std::int32_t) { tree.ReleaseHandle(first); },
         {1}},
        {"moving one still to come out of reach, in its cells",
         {1, 1, 1},
         {2, 2, 2},
         [](bsp::Tree& tree, std::int32_t first, std::int32_t) {
             // At most x = 0.2, this is outside the box query starting at 1 and the sphere
             // reaching down to 0.9, though the leaf is unchanged. The box must therefore be read
             // when its turn comes, not when the leaf is entered.
             tree.UpdateBox(first, {0.1f, 1, 1}, {0.2f, 2, 2});
         },
         {1}},
        {"moving one still to come into reach, in its cells",
         {0.1f, 1, 1},
         {0.2f, 2, 2},
         [](bsp::Tree& tree, std::int32_t first, std::int32_t) {
             // The reverse case: a box out of reach when the query began is reported because it is
             // in reach by the time it is tested.
             tree.UpdateBox(first, {1, 1, 1}, {2, 2, 2});
         },
         {1, 0}},
        {"moving one still to come to a later leaf",
         {1, 1, 1},
         {2, 2, 2},
         [](bsp::Tree& tree, std::int32_t first, std::int32_t) {
             // The object leaves the leaf being walked for the one beyond x = 4. It must not be
             // lost with its old entry, and it is reported once, from the new leaf.
             tree.UpdateBox(first, {5, 1, 1}, {5.5f, 2, 2});
         },
         {1, 0}},
        {"adding one in a later leaf",
         {1, 1, 1},
         {2, 2, 2},
         [](bsp::Tree& tree, std::int32_t, std::int32_t) {
             // The new object has not been marked by this query, so it appears last, when its leaf
             // is reached.
             tree.AddObject(2, 1, {5, 1, 1}, {5.5f, 2, 2});
         },
         {1, 0, 2}},
        {"releasing the one reported",
         {1, 1, 1},
         {2, 2, 2},
         [](bsp::Tree& tree, std::int32_t, std::int32_t second) { tree.ReleaseHandle(second); },
         {1, 0}},
    };
    struct Acting final : bsp::IObjectEnumerator {
        bsp::Tree* tree;
        Act act;
        std::int32_t first, second;
        Ids seen;
        int OnObject(std::uintptr_t id) override {
            seen.push_back(id);
            // Acts once, on the first report, when object 1 has been seen and object 0 is still to
            // come.
            if (seen.size() == 1) act(*tree, first, second);
            return 0;
        }
    };
    for (const auto& c : cases) {
        for (const bool sphere : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (sphere ? ", sphere" : ", box"));
            // The action changes the tree, so each shape needs a fresh one.
            auto tree = MakeTree({0, 0, 0}, {8, 8, 8}, 4, 1);
            Acting acting;
            acting.tree = tree.get();
            acting.act = c.act;
            // Added before the other so that it comes after it in the leaf's newest-first list.
            acting.first = tree->AddObject(0, 1, c.firstMin, c.firstMax);
            acting.second = tree->AddObject(1, 1, {1, 1, 1}, {2, 2, 2});
            if (sphere)
                tree->EnumSphere(kAll, {3.5f, 2, 2}, 2.6f, false, &acting);
            else
                tree->EnumBox(kAll, {1, 1, 1}, {6, 3, 3}, false, &acting);
            EXPECT_EQ(acting.seen, c.expected);
        }
    }
}

TEST(BspTree, WrappingQueryStampsForgetOldMarks) {
    auto tree = MakeTree({0, 0, 0}, {16, 16, 16}, 1, 1);
    tree->AddObject(1, 1, {1, 1, 1}, {2, 2, 2});
    // Two below the largest 32-bit value, so the queries in the loop carry the stamp over the wrap
    // to small numbers.
    tree->SetQueryStamp(0xFFFFFFFDu);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        tree->AddObject(10 + i, 1, {3, 3, 3}, {4, 4, 4});
        // Object 1 and the i + 1 objects added so far must all appear. A mark kept from before the
        // wrap could equal a new stamp and make the query skip an object as already reported.
        EXPECT_EQ(Box(*tree, {0, 0, 0}, {16, 16, 16}).size(), 2u + i);
    }
    EXPECT_LT(tree->GetQueryStamp(), 10u);
}

} // namespace
