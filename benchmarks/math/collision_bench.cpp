// The peer's portable build, forced inline as in its other workloads; its build with intrinsics is slower here.
#define GLM_FORCE_INLINE

#include <benchmarks/support/ratio_table.h>
#include <benchmarks/support/same_answer.h>
#include <zurtl/math/geometry/swept_tests.h>

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include <random>
#include <string>
#include <vector>

// Segments against both sides of triangles, with the barycentric coordinates of the hit. The peer traces rays, which
// run on past the end of each segment, so it keeps only the hits at 0 <= t <= 1: both sides answer the same question
// on the same cases, and must find the same hits.
namespace zurtl_bench::collision {
namespace {

constexpr const char* kSegmentTriangle = "segment against triangle, 4096 pairs";
constexpr int kPairs = 4096;

ZURTL_BENCH_TARGET(kSegmentTriangle, 0.9);

struct Pair {
    float p0[3], p1[3], p2[3], origin[3], displacement[3];
};

// The steps of moving points against the triangles of a scene: triangles about 2 across scattered through a region
// 8 across, steps up to 2 long. Most steps end before a triangle's plane or start behind it.
std::vector<Pair> Pairs() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-4, 4), corner(-1, 1), step(-1, 1);
    std::vector<Pair> pairs(kPairs);
    for (Pair& p : pairs) {
        float centre[3];
        for (float& c : centre) c = place(random);
        for (float* v : {p.p0, p.p1, p.p2})
            for (int k = 0; k < 3; ++k) v[k] = centre[k] + corner(random);
        for (int k = 0; k < 3; ++k) p.origin[k] = centre[k] + 2 * corner(random), p.displacement[k] = 2 * step(random);
    }
    return pairs;
}

mt::Vector3 Ours(const float* v) { return {v[0], v[1], v[2]}; }
glm::vec3 Peer(const float* v) { return {v[0], v[1], v[2]}; }

template <typename Vector>
std::vector<Vector> Cases(Vector (*convert)(const float*)) {
    std::vector<Vector> cases;
    cases.reserve(kPairs * 5);
    for (const Pair& p : Pairs())
        for (const float* v : {p.p0, p.p1, p.p2, p.origin, p.displacement}) cases.push_back(convert(v));
    return cases;
}

int HitsOurs(const std::vector<mt::Vector3>& cases) {
    int hits = 0;
    for (std::size_t i = 0; i < cases.size(); i += 5) {
        float u, v, t = 1;
        const mt::Vector3* c = &cases[i];
        hits += mt::IntersectTri(&c[0], &c[1], &c[2], &c[3], &c[4], &u, &v, &t);
        benchmark::DoNotOptimize(t);
    }
    return hits;
}

int HitsPeer(const std::vector<glm::vec3>& cases) {
    int hits = 0;
    for (std::size_t i = 0; i < cases.size(); i += 5) {
        glm::vec2 position;
        float distance = 0;
        hits += glm::intersectRayTriangle(cases[i + 3], cases[i + 4], cases[i], cases[i + 1], cases[i + 2], position,
                                          distance) &&
                distance >= 0 && distance <= 1;
        benchmark::DoNotOptimize(distance);
    }
    return hits;
}

// Both sides must find the same hits, or the timing compares different work.
void CheckSameHits() {
    static const bool checked = [] {
        zurtl_bench::RequireSameAnswer(kSegmentTriangle, HitsOurs(Cases(Ours)), HitsPeer(Cases(Peer)));
        return true;
    }();
    (void)checked;
}

void SegmentTriangleOurs(benchmark::State& state) {
    CheckSameHits();
    const std::vector<mt::Vector3> cases = Cases(Ours);
    int hits = 0;
    for (auto _ : state) hits = HitsOurs(cases);
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void SegmentTrianglePeer(benchmark::State& state) {
    CheckSameHits();
    const std::vector<glm::vec3> cases = Cases(Peer);
    int hits = 0;
    for (auto _ : state) hits = HitsPeer(cases);
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kPairs);
}

// Short runs, taken in turns, so that a busy moment of the machine does not fall on one side only.
constexpr int kRounds = 10;
constexpr double kSeconds = 0.1;

const int kRegistered = [] {
    const std::string name(kSegmentTriangle);
    // Each side goes first in every other round, so that neither always meets the machine as the other left it.
    for (int round = 0; round < kRounds; ++round)
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0)
                benchmark::RegisterBenchmark((name + "/ours").c_str(), SegmentTriangleOurs)->MinTime(kSeconds);
            else
                benchmark::RegisterBenchmark((name + "/peer").c_str(), SegmentTrianglePeer)->MinTime(kSeconds);
        }
    return 0;
}();

} // namespace
} // namespace zurtl_bench::collision
