/*
 * Times float matrix products, vector-by-matrix transforms, inverses, TRS decomposition and
 * quaternion slerp. Each matrix benchmark cycles through eight prebuilt TRS matrices using an
 * iteration counter masked with 7, so consecutive iterations see different operands. Every result
 * passes through DoNotOptimize, so the work is kept. Slerp instead sweeps its blend factor across
 * the unit range and wraps.
 */
#include <array>

#include <benchmark/benchmark.h>

#include "foundation/Matrix4x4.h"
#include "foundation/Quaternion.h"

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector4;

namespace
{
// A few different operands so the compiler cannot fold the loop into one product.
std::array<Matrix4x4<float>, 8> MakeMatrices()
{
    std::array<Matrix4x4<float>, 8> matrices;
    for (std::size_t i = 0; i < matrices.size(); ++i)
    {
        const float f = static_cast<float>(i);
        // Matrix i gets translation (i, 2i, -i), Euler angles (0.1i, 0.2, -0.3i) and scale (1 +
        // 0.1i, 1, 2). No scale component is ever zero.
        matrices[i] = Matrix4x4<float>::CreateFromTRS(
            {f, 2.0f * f, -f}, Quaternion::CreateFromEuler({0.1f * f, 0.2f, -0.3f * f}), {1.0f + 0.1f * f, 1.0f, 2.0f});
    }
    return matrices;
}

void MatrixTimesMatrix(benchmark::State& aState)
{
    const auto matrices = MakeMatrices();
    std::size_t i = 0;
    for (auto _ : aState)
    {
        // Masking with 7 is i mod 8, and each matrix is paired with the one three places on: i = 6
        // multiplies matrices 6 and 1.
        Matrix4x4<float> product = matrices[i & 7] * matrices[(i + 3) & 7];
        benchmark::DoNotOptimize(product);
        ++i;
    }
}
BENCHMARK(MatrixTimesMatrix);

void VectorTimesMatrix(benchmark::State& aState)
{
    const auto matrices = MakeMatrices();
    Vector4<float> v(1.0f, 2.0f, 3.0f, 1.0f);
    std::size_t i = 0;
    for (auto _ : aState)
    {
        Vector4<float> result = v * matrices[i & 7];
        benchmark::DoNotOptimize(result);
        ++i;
    }
}
BENCHMARK(VectorTimesMatrix);

void MatrixInverse(benchmark::State& aState)
{
    const auto matrices = MakeMatrices();
    std::size_t i = 0;
    for (auto _ : aState)
    {
        Matrix4x4<float> inverse = matrices[i & 7].GetInverse();
        benchmark::DoNotOptimize(inverse);
        ++i;
    }
}
BENCHMARK(MatrixInverse);

void QuaternionSlerp(benchmark::State& aState)
{
    const Quaternion from = Quaternion::CreateFromEuler({0.1f, 0.7f, -0.2f});
    const Quaternion to = Quaternion::CreateFromEuler({1.1f, -0.4f, 0.9f});
    float t = 0.0f;
    for (auto _ : aState)
    {
        Quaternion blended = Quaternion::Slerp(from, to, t);
        benchmark::DoNotOptimize(blended);
        // Grows by 0.001 until it reaches 1, then restarts at 0, so about a thousand distinct
        // blend factors are visited (float accumulation makes the exact count approximate).
        t = t >= 1.0f ? 0.0f : t + 0.001f;
    }
}
BENCHMARK(QuaternionSlerp);

void MatrixDecompose(benchmark::State& aState)
{
    const auto matrices = MakeMatrices();
    std::size_t i = 0;
    CommonUtilities::Vector3<float> translation, scale;
    Quaternion rotation;
    for (auto _ : aState)
    {
        // The outputs are declared outside the loop and overwritten each iteration; only the
        // rotation is handed to DoNotOptimize.
        Matrix4x4<float>::Decompose(matrices[i & 7], translation, rotation, scale);
        benchmark::DoNotOptimize(rotation);
        ++i;
    }
}
BENCHMARK(MatrixDecompose);
} // namespace
