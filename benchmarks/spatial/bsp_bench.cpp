#include <benchmarks/support/ratio_table.h>
#include <benchmarks/support/same_answer.h>
#include <zurtl/spatial/bsp/tree.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr const char* kWorkload = "spatial tree, 10,000 boxes moved then 10,000 box queries";
ZURTL_BENCH_TARGET(kWorkload, 0.3);

constexpr int kBoxes = 10'000;
constexpr int kQueries = 10'000;
constexpr float kQuerySize = 20;
constexpr int kCell = 16;

struct Scene {
    std::vector<mt::Vector3> mins, sizes, queries;
    std::vector<mt::Vector3> moves;
    Scene() {
        std::mt19937 random(2024);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        for (int i = 0; i < kBoxes; ++i) {
            mins.emplace_back(uniform(0, 996), uniform(0, 46), uniform(0, 996));
            sizes.emplace_back(uniform(1, 4), uniform(1, 4), uniform(1, 4));
            moves.emplace_back(uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f));
        }
        for (int i = 0; i < kQueries; ++i) queries.emplace_back(uniform(-10, 990), uniform(-10, 40), uniform(-10, 990));
    }
    // Moves go back and forth, so that the scene stays the same over many rounds.
    mt::Vector3 Min(int i, int round) const { return round % 2 ? mins[i] + moves[i] : mins[i]; }
};

const Scene& TheScene() {
    static const Scene scene;
    return scene;
}

struct Counter final : bsp::IObjectEnumerator {
    std::size_t hits = 0;
    int OnObject(std::uintptr_t) override {
        ++hits;
        return 0;
    }
};

btVector3 Bt(const mt::Vector3& v) { return {v.x, v.y, v.z}; }

// The peer's leaves are fattened by a margin, as its broad phase keeps them, so a leaf that overlaps the query is
// only a candidate: the exact box decides, with the same closed test as the tree's bounds.
struct PeerCounter final : btDbvt::ICollide {
    const std::vector<btDbvtVolume>& boxes;
    btDbvtVolume query;
    std::size_t hits = 0;
    explicit PeerCounter(const std::vector<btDbvtVolume>& exact) : boxes(exact) {}
    void Process(const btDbvtNode* leaf) override { hits += Intersect(boxes[leaf->dataAsInt], query); }
};

std::size_t OursRound(bsp::Tree& tree, const std::vector<std::int32_t>& handles, int round) {
    const Scene& scene = TheScene();
    for (int i = 0; i < kBoxes; ++i) {
        const mt::Vector3 min = scene.Min(i, round);
        tree.UpdateBox(handles[i], min, min + scene.sizes[i]);
    }
    Counter counter;
    const mt::Vector3 size(kQuerySize, kQuerySize, kQuerySize);
    for (const mt::Vector3& q : scene.queries) tree.EnumBox(1, q, q + size, false, &counter);
    return counter.hits;
}

struct Peer;
std::size_t PeerRound(Peer& peer, int round);

struct Ours {
    bsp::Tree tree;
    std::vector<std::int32_t> handles;
    Ours() {
        tree.Init({0, 0, 0}, {1000, 50, 1000}, kCell, 1);
        const Scene& scene = TheScene();
        for (int i = 0; i < kBoxes; ++i)
            handles.push_back(tree.AddObject(i, 1, scene.mins[i], scene.mins[i] + scene.sizes[i]));
    }
};

// The dynamic tree as the peer's own broad phase drives it: leaves with its margin, moved only when a box leaves
// its fat leaf, one incremental pass of optimisation a round, and queries that reuse one stack.
struct Peer {
    btDbvt tree;
    std::vector<btDbvtNode*> leaves;
    std::vector<btDbvtVolume> boxes;
    btAlignedObjectArray<const btDbvtNode*> stack;
    Peer() {
        const Scene& scene = TheScene();
        for (int i = 0; i < kBoxes; ++i) {
            boxes.push_back(btDbvtVolume::FromMM(Bt(scene.mins[i]), Bt(scene.mins[i] + scene.sizes[i])));
            btDbvtVolume fat = boxes.back();
            fat.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
            leaves.push_back(tree.insert(fat, nullptr));
            leaves.back()->dataAsInt = i;
        }
        tree.optimizeTopDown();
    }
};

std::size_t PeerRound(Peer& peer, int round) {
    const Scene& scene = TheScene();
    for (int i = 0; i < kBoxes; ++i) {
        const mt::Vector3 min = scene.Min(i, round);
        peer.boxes[i] = btDbvtVolume::FromMM(Bt(min), Bt(min + scene.sizes[i]));
        btDbvtVolume volume = peer.boxes[i];
        peer.tree.update(peer.leaves[i], volume, gDbvtMargin);
    }
    peer.tree.optimizeIncremental(1);
    PeerCounter counter(peer.boxes);
    const mt::Vector3 size(kQuerySize, kQuerySize, kQuerySize);
    for (const mt::Vector3& q : scene.queries) {
        counter.query = btDbvtVolume::FromMM(Bt(q), Bt(q + size));
        peer.tree.collideTVNoStackAlloc(peer.tree.m_root, counter.query, peer.stack, counter);
    }
    return counter.hits;
}

// Both sides must find the same boxes, or the timing compares different work.
void CheckSameHits() {
    static const bool checked = [] {
        Ours ours;
        Peer peer;
        for (int round = 0; round < 2; ++round)
            zurtl_bench::RequireSameAnswer(kWorkload, OursRound(ours.tree, ours.handles, round),
                                           PeerRound(peer, round));
        return true;
    }();
    (void)checked;
}

void TreeOurs(benchmark::State& state) {
    CheckSameHits();
    Ours ours;
    int round = 0;
    for (auto _ : state) benchmark::DoNotOptimize(OursRound(ours.tree, ours.handles, ++round));
}

void TreePeer(benchmark::State& state) {
    CheckSameHits();
    Peer peer;
    int round = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PeerRound(peer, ++round));
}

} // namespace

BENCHMARK(TreeOurs)->Name(std::string(kWorkload) + "/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(TreePeer)->Name(std::string(kWorkload) + "/peer")->Unit(benchmark::kMillisecond);
