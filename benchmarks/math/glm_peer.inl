// The peer's side of the matrix workloads, included by one file per build of the peer library. Both builds force
// its functions inline, so that each file keeps the code of its own build.

#include <benchmarks/math/matrix_workloads.h>

#include <glm/glm.hpp>


namespace zurtl_bench::matrices {
namespace {

std::vector<glm::mat4> GlmMatrices(unsigned seed) {
    const std::vector<float> values = Matrices(seed);
    std::vector<glm::mat4> matrices(kMatrices);
    for (int i = 0; i < kMatrices; ++i)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) matrices[i][c][r] = values[i * 16 + c * 4 + r];
    return matrices;
}

} // namespace

void ZURTL_PEER(Product)(benchmark::State& state) {
    const std::vector<glm::mat4> a = GlmMatrices(1), b = GlmMatrices(2);
    std::vector<glm::mat4> out(kMatrices);
    for (auto _ : state) {
        // Column vectors: b·a applies a first, as the library's a·b does.
        for (int i = 0; i < kMatrices; ++i) out[i] = b[i] * a[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void ZURTL_PEER(Inverse)(benchmark::State& state) {
    const std::vector<glm::mat4> m = GlmMatrices(1);
    std::vector<glm::mat4> out(kMatrices);
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) out[i] = glm::inverse(m[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void ZURTL_PEER(Transform)(benchmark::State& state) {
    const std::vector<float> values = Points();
    // One point at a time: the aligned build pads each vector to 16 bytes, so a copy of packed floats would shift them.
    std::vector<glm::vec3> in(kPoints), out(kPoints);
    for (int i = 0; i < kPoints; ++i) in[i] = glm::vec3(values[i * 3], values[i * 3 + 1], values[i * 3 + 2]);
    glm::mat4 m(1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[c][r] = kAffine[r * 4 + c];
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) out[i] = glm::vec3(m * glm::vec4(in[i], 1));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace zurtl_bench::matrices
