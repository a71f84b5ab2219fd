/*
 * Times the library's 4x4 matrix product, matrix inverse and bulk point transform, and registers
 * each beside two peer functions. Inputs arrive as flat floats and are copied into the library's
 * types before the timed loop starts. The runs are registered during static initialization.
 */
#include <benchmarks/math/matrix_workloads.h>
#include <benchmarks/support/ratio_table.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/linear/vector_functions.h>

#include <cstring>
#include <string>

// The library's kernels through the routine table, against the faster of the peer's two builds.
namespace zurtl_bench::matrices {
namespace {

ZURTL_BENCH_TARGET(kProduct, 0.95);
ZURTL_BENCH_TARGET(kInverse, 0.95);
ZURTL_BENCH_TARGET(kTransform, 1.1);

// Copies raw floats over the matrices, so it relies on mt::Matrix4 being sixteen packed floats and
// on Matrices returning no more than kMatrices of them: the copy's length comes from the source.
std::vector<mt::Matrix4> OurMatrices(unsigned seed) {
    const std::vector<float> values = Matrices(seed);
    std::vector<mt::Matrix4> matrices(kMatrices);
    std::memcpy(static_cast<void*>(matrices.data()), values.data(), values.size() * sizeof(float));
    return matrices;
}

void ProductOurs(benchmark::State& state) {
    const std::vector<mt::Matrix4> a = OurMatrices(1), b = OurMatrices(2);
    std::vector<mt::Matrix4> out(kMatrices);
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) mt::math_unit<float>::rout.mat4_mul(&out[i], &a[i], &b[i]);
        // Together these two calls make the compiler treat the results as read, so the stores
        // cannot be dropped.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void InverseOurs(benchmark::State& state) {
    const std::vector<mt::Matrix4> m = OurMatrices(1);
    std::vector<mt::Matrix4> out(kMatrices);
    for (auto _ : state) {
        for (int i = 0; i < kMatrices; ++i) mt::math_unit<float>::rout.mat4_inverse(&out[i], &m[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}

void TransformOurs(benchmark::State& state) {
    const std::vector<float> values = Points();
    std::vector<mt::Vector3> in(kPoints), out(kPoints);
    std::memcpy(static_cast<void*>(in.data()), values.data(), values.size() * sizeof(float));
    mt::MatrixAf m;
    // The length is that of the destination, so kAffine must hold at least as many bytes as a
    // MatrixAf.
    std::memcpy(static_cast<void*>(&m), kAffine, sizeof m);
    for (auto _ : state) {
        // One call transforms all the points, whereas the matrix workloads make one call per
        // matrix.
        mt::Vec3Multiply(out.data(), in.data(), &m, kPoints, nullptr, nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Short runs, taken in turns so that a busy moment of the machine does not fall on one side only; the table keeps
// each side's fastest run.
constexpr int kRounds = 7;
constexpr double kSeconds = 0.1;

void Register(const char* workload, void (*ours)(benchmark::State&), void (*plain)(benchmark::State&),
              void (*intrinsics)(benchmark::State&), benchmark::TimeUnit unit) {
    const std::string name(workload);
    // Only the first pair spells out its type; the other two are converted to it.
    for (auto [side, run] : {std::pair{"/ours", ours}, {"/peer", plain}, {"/peer intrinsics", intrinsics}})
        benchmark::RegisterBenchmark((name + side).c_str(), run)->MinTime(kSeconds)->Unit(unit);
}

// The value is unused: initializing it runs the registration before main. Seven rounds of three
// workloads with three sides make 63 runs.
const int kRegistered = [] {
    for (int round = 0; round < kRounds; ++round) {
        Register(kProduct, ProductOurs, ProductPlain, ProductIntrinsics, benchmark::kNanosecond);
        Register(kInverse, InverseOurs, InversePlain, InverseIntrinsics, benchmark::kNanosecond);
        Register(kTransform, TransformOurs, TransformPlain, TransformIntrinsics, benchmark::kMicrosecond);
    }
    return 0;
}();

} // namespace

} // namespace zurtl_bench::matrices
