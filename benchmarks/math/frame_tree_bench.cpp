#include <benchmarks/support/allocation_count.h>
#include <benchmarks/support/ratio_table.h>
#include <zurtl/math/frames/mt_frame.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

// Moving the root of a large tree and reading every world matrix, against the same products over flat arrays: the
// price of the tree's links, its change pass and its caches.
namespace zurtl_bench::frames {
namespace {

constexpr const char* kMoveRoot = "frame tree of 10,000: move the root, read every world";
constexpr int kFrames = 10'000;

ZURTL_BENCH_TARGET(kMoveRoot, 5.0);

// A random tree: every frame's parent comes before it, so the arrays below can be filled in order.
struct Shape {
    std::vector<int> parent;
    std::vector<mt::MatrixAf> local;
    mt::MatrixAf rootPlaces[2];

    Shape() : parent(kFrames, -1), local(kFrames) {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> angle(-180, 180), offset(-1, 1);
        for (int i = 0; i < kFrames; ++i) {
            if (i > 0) parent[i] = std::uniform_int_distribution<int>(0, i - 1)(random);
            local[i] = mt::ToMatrixAf(mt::MatrixDirectTransform(mt::Vector3(offset(random), offset(random), 0),
                                                                mt::Angles(angle(random), 0, angle(random))));
        }
        rootPlaces[0] = local[0];
        rootPlaces[1] = mt::ToMatrixAf(mt::MatrixTranslation(1, 2, 3));
    }
};

const Shape& TheShape() {
    static const Shape shape;
    return shape;
}

// The product of two affine matrices, a first, written out on their twelve floats: each stored row is a column of
// the Matrix4 form, whose fourth column is (0, 0, 0, 1).
void Multiply(const float* a, const float* b, float* out) {
    for (int row = 0; row < 3; ++row) {
        const float* column = b + row * 4;
        out[row * 4 + 0] = a[0] * column[0] + a[4] * column[1] + a[8] * column[2];
        out[row * 4 + 1] = a[1] * column[0] + a[5] * column[1] + a[9] * column[2];
        out[row * 4 + 2] = a[2] * column[0] + a[6] * column[1] + a[10] * column[2];
        out[row * 4 + 3] = a[3] * column[0] + a[7] * column[1] + a[11] * column[2] + column[3];
    }
}

void MoveRootOurs(benchmark::State& state) {
    const Shape& shape = TheShape();
    std::vector<std::unique_ptr<mt::MTFrame>> frames;
    frames.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        mt::BaseFrame* parent = i > 0 ? frames[shape.parent[i]].get() : nullptr;
        frames.push_back(std::make_unique<mt::MTFrame>(parent));
        frames.back()->SetMatrix(shape.local[i], parent);
    }
    int turn = 0;
    const auto pass = [&] {
        frames[0]->SetMatrix(shape.rootPlaces[turn ^= 1], nullptr);
        for (const auto& frame : frames) benchmark::DoNotOptimize(frame->GetWorldMatrix());
    };
    pass(); // the first pass may set up what later ones reuse
    const std::size_t allocations = Allocations();
    for (auto _ : state) pass();
    if (Allocations() != allocations) state.SkipWithError("allocated after the first pass");
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void MoveRootPeer(benchmark::State& state) {
    const Shape& shape = TheShape();
    std::vector<mt::MatrixAf> world(kFrames);
    int turn = 0;
    for (auto _ : state) {
        world[0] = shape.rootPlaces[turn ^= 1];
        for (int i = 1; i < kFrames; ++i) Multiply(&shape.local[i].m11, &world[shape.parent[i]].m11, &world[i].m11);
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Short runs, taken in turns so that a busy moment of the machine does not fall on one side only.
constexpr int kRounds = 5;
constexpr double kSeconds = 0.1;

const int kRegistered = [] {
    const std::string name(kMoveRoot);
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark((name + "/ours").c_str(), MoveRootOurs)
            ->MinTime(kSeconds)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/peer").c_str(), MoveRootPeer)
            ->MinTime(kSeconds)
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

} // namespace
} // namespace zurtl_bench::frames
