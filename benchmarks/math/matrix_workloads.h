#pragma once

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// The workloads that the library's kernels and the peer's two builds share: the same data, made the same way.
namespace zurtl_bench::matrices {

inline constexpr const char* kProduct = "4x4 product, 256 pairs";
inline constexpr const char* kInverse = "4x4 inverse, 256 matrices";
inline constexpr const char* kTransform = "Vec3Multiply, 100,000 points";

inline constexpr int kMatrices = 256;
inline constexpr int kPoints = 100'000;

/// Sixteen floats a matrix, row by row for the library (column by column for the peer, which is the same
/// transform); invertible.
inline std::vector<float> Matrices(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> entry(-1, 1);
    std::vector<float> values(kMatrices * 16);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = entry(random) + (i % 16 % 5 == 0 ? 4.0f : 0.0f);
    return values;
}

/// x, y, z for every point.
inline std::vector<float> Points() {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    std::vector<float> values(kPoints * 3);
    for (float& v : values) v = coordinate(random);
    return values;
}

/// An affine transform, as twelve floats of three stored rows for column vectors.
inline constexpr float kAffine[12] = {0.8f, -0.6f, 0, 5, 0.6f, 0.8f, 0, -3, 0, 0, 1, 2};

void ProductPlain(benchmark::State& state);
void InversePlain(benchmark::State& state);
void TransformPlain(benchmark::State& state);
void ProductIntrinsics(benchmark::State& state);
void InverseIntrinsics(benchmark::State& state);
void TransformIntrinsics(benchmark::State& state);

} // namespace zurtl_bench::matrices
