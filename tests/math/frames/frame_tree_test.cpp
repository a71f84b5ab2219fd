/*
 * Random edits are applied both to a set of frames and to a plain model of the same tree, and the
 * two are compared after every tenth edit. The model caches nothing and works out each world
 * matrix afresh by recursion, so a cached world matrix that an edit failed to refresh shows up as
 * a difference. Each edit must therefore change both sides alike. One seeded generator drives the
 * edits and the order of checking, so an added draw changes the whole sequence after it.
 */
#include <tests/math/frames/frame_test_support.h>
#include <zurtl/math/frames/mt_frame.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kFrames = 40;
constexpr int kEdits = 4000;

glm::mat4 Glm(const mt::Matrix4& m) { return zurtl_test::ToGlm(m); }

// The tree as the test believes it to be: parents by index and local matrices, kept with GLM's arithmetic.
struct Model {
    // A negative index marks a root. World and IsBelow follow these links until they reach one, so
    // the links must never form a loop.
    int parent[kFrames];
    glm::mat4 local[kFrames];

    // Row vectors apply the local matrix first, so in GLM's column-vector order the parent's world comes first.
    [[nodiscard]] glm::mat4 World(int i) const { return parent[i] < 0 ? local[i] : World(parent[i]) * local[i]; }
    // A frame counts as below itself, so the guard before AddChild also turns away j == i.
    [[nodiscard]] bool IsBelow(int i, int ancestor) const {
        for (; i >= 0; i = parent[i])
            if (i == ancestor) return true;
        return false;
    }
};

void ExpectWorldsMatch(const std::vector<std::unique_ptr<mt::MTFrame>>& frames, const Model& model,
                       std::mt19937& random, int edit) {
    std::vector<int> order(kFrames);
    for (int i = 0; i < kFrames; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random); // some read their parents' caches, some fill them
    for (int i : order) {
        const mt::BaseFrame* parent = model.parent[i] < 0 ? nullptr : frames[model.parent[i]].get();
        ASSERT_EQ(frames[i]->GetParent(), parent) << "frame " << i << " after edit " << edit;
        const mt::Matrix4 actual = mt::ToMatrix4(frames[i]->GetWorldMatrix());
        const mt::Matrix4 expected = zurtl_test::FromGlm(model.World(i));
        // The allowed error grows with the element: 0.001 for an expected 0, 0.101 for an expected
        // 100.
        const float* a = &actual.m11;
        const float* e = &expected.m11;
        for (int k = 0; k < 16; ++k)
            ASSERT_NEAR(a[k], e[k], 1e-3f * (1 + std::fabs(e[k]))) << "frame " << i << " after edit " << edit;
    }
}

TEST(FrameTree, CachedWorldMatricesMatchThePlainProductsAfterRandomEdits) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, kFrames - 1), kind(0, 7);
    std::vector<std::unique_ptr<mt::MTFrame>> frames;
    Model model{};
    for (int i = 0; i < kFrames; ++i) {
        frames.push_back(std::make_unique<mt::MTFrame>());
        model.parent[i] = -1;
        model.local[i] = glm::mat4(1);
    }
    for (int edit = 0; edit < kEdits; ++edit) {
        const int i = pick(random);
        const int j = pick(random);
        mt::MTFrame& frame = *frames[i];
        mt::BaseFrame* parent = frame.GetParent();
        const mt::Matrix4 m = zurtl_test::RandomTransform(random);
        switch (kind(random)) {
            case 0:
            case 1:
                if (model.IsBelow(j, i)) break; // a frame never goes under its own subtree
                // Joining or leaving a parent keeps the local matrix, so the model changes the
                // index alone and the world matrix may jump.
                frames[j]->AddChild(&frame);
                model.parent[i] = j;
                break;
            case 2:
                frame.DelFromChildren();
                model.parent[i] = -1;
                break;
            case 3:
                frame.SetMatrix(m, parent);
                model.local[i] = Glm(m);
                break;
            case 4:
                frame.SetMatrix(m, nullptr);
                // The parent's world stands left of the local matrix in GLM's order, so its
                // inverse on the left gives the local matrix back: under a parent moved by 5 along
                // x, a world x of 8 becomes a local 3.
                model.local[i] = model.parent[i] < 0 ? Glm(m) : glm::inverse(model.World(model.parent[i])) * Glm(m);
                break;
            case 5:
                frame.Transform(m, parent);
                // The transform acts after the local matrix, in the parent's space, which puts it
                // on the left.
                model.local[i] = Glm(m) * model.local[i];
                break;
            case 6:
                // A destroyed frame leaves its children as roots with their local matrices; a fresh one takes its
                // place.
                frames[i] = std::make_unique<mt::MTFrame>();
                for (int k = 0; k < kFrames; ++k)
                    if (model.parent[k] == i) model.parent[k] = -1;
                model.parent[i] = -1;
                model.local[i] = glm::mat4(1);
                break;
            default:
                static_cast<void>(frames[j]->GetWorldMatrix());
                break;
        }
        if (edit % 10 == 0) ExpectWorldsMatch(frames, model, random, edit);
        // A failed ASSERT in the helper returns from the helper alone, so the test has to stop
        // itself.
        if (HasFatalFailure()) return;
    }
}

} // namespace
