// Path queries on a generated nav mesh of 20,000 triangles: A* plus the funnel pass per query,
// with the median and 99th percentile over random start/goal pairs (the goal is a p99 under 1 ms).

#include "assets/NavMeshBuilder.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <random>
#include <set>
#include <time.h>
#include <utility>
#include <vector>

namespace
{
using Vector3f = CommonUtilities::Vector3<float>;

constexpr int kColumns = 110;
constexpr int kRows = 100;
constexpr int kHoleCells = 1000; // 11,000 cells less these: 20,000 triangles
constexpr float kCell = 100.0f;  // centimetres

// A level floor of gently rolling ground with wall segments and pillars to walk around.
std::unique_ptr<NavMesh> MakeLevelNavMesh()
{
    std::mt19937 random(2024);
    std::set<std::pair<int, int>> holes;
    std::uniform_int_distribution<int> column(1, kColumns - 2);
    std::uniform_int_distribution<int> row(1, kRows - 2);
    std::uniform_int_distribution<int> length(3, 12);
    while (static_cast<int>(holes.size()) < kHoleCells)
    {
        // Walls along x or z; a few stay single pillars.
        const int c = column(random);
        const int r = row(random);
        const int n = length(random);
        const bool alongX = random() % 2 == 0;
        for (int i = 0; i < n && static_cast<int>(holes.size()) < kHoleCells; ++i)
        {
            const int hc = alongX ? c + i : c;
            const int hr = alongX ? r : r + i;
            if (hc > 0 && hc < kColumns - 1 && hr > 0 && hr < kRows - 1)
                holes.insert({hc, hr});
        }
    }

    std::vector<std::array<float, 3>> vertices;
    for (int r = 0; r <= kRows; ++r)
    {
        for (int c = 0; c <= kColumns; ++c)
            vertices.push_back({c * kCell, 30.0f * std::sin(c * 0.15f) * std::cos(r * 0.11f), r * kCell});
    }
    const auto vertex = [](int c, int r) { return static_cast<std::uint32_t>(r * (kColumns + 1) + c); };
    std::vector<std::array<std::uint32_t, 3>> triangles;
    for (int r = 0; r < kRows; ++r)
    {
        for (int c = 0; c < kColumns; ++c)
        {
            if (holes.count({c, r}))
                continue;
            triangles.push_back({vertex(c, r), vertex(c + 1, r), vertex(c + 1, r + 1)});
            triangles.push_back({vertex(c, r), vertex(c + 1, r + 1), vertex(c, r + 1)});
        }
    }
    return NavMeshAsset::BuildNavMesh(BuildNavMeshFileContents(vertices, triangles));
}

const NavMesh& LevelNavMesh()
{
    static const std::unique_ptr<NavMesh> mesh = MakeLevelNavMesh();
    return *mesh;
}

// Start and goal points on the floor, on the same island so that every query searches.
const std::vector<std::pair<Vector3f, Vector3f>>& QueryPairs()
{
    static const std::vector<std::pair<Vector3f, Vector3f>> pairs = [] {
        const NavMesh& mesh = LevelNavMesh();
        std::mt19937 random(7);
        std::uniform_int_distribution<std::size_t> triangle(0, mesh.GetTriangles().size() - 1);
        std::vector<std::pair<Vector3f, Vector3f>> result;
        while (result.size() < 2000)
        {
            const NavMeshTriangle& from = mesh.GetTriangles()[triangle(random)];
            const NavMeshTriangle& to = mesh.GetTriangles()[triangle(random)];
            if (from.Island == to.Island)
                result.emplace_back(from.Centroid, to.Centroid);
        }
        return result;
    }();
    return pairs;
}

// Per-query time on this thread's CPU clock, so that other processes on a busy machine do not
// land in the percentiles; the benchmark's own wall time stays beside it.
double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

void ReportPercentiles(benchmark::State& aState, std::vector<double>& someMicroseconds)
{
    if (someMicroseconds.empty())
        return;
    std::sort(someMicroseconds.begin(), someMicroseconds.end());
    const auto at = [&](double aFraction) {
        return someMicroseconds[std::min(someMicroseconds.size() - 1,
                                         static_cast<std::size_t>(aFraction * someMicroseconds.size()))];
    };
    aState.counters["median_us"] = at(0.5);
    aState.counters["p99_us"] = at(0.99);
    aState.counters["max_us"] = someMicroseconds.back();
}

// One query: the corridor by A*, then the funnel into a polyline.
void BM_NavMeshPathQuery(benchmark::State& aState)
{
    const NavMesh& mesh = LevelNavMesh();
    const auto& pairs = QueryPairs();
    std::vector<double> microseconds;
    std::vector<std::uint32_t> corridor;
    std::vector<Vector3f> points;
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : aState)
    {
        const auto& [start, goal] = pairs[next++ % pairs.size()];
        const double begin = ThreadMicroseconds();
        corridor.clear();
        points.clear();
        if (mesh.FindPath(corridor, start, goal, FLT_MAX))
        {
            mesh.StringPullPath(corridor.data(), corridor.size(), start, goal, points);
            ++found;
        }
        const double end = ThreadMicroseconds();
        benchmark::DoNotOptimize(points.data());
        microseconds.push_back(end - begin);
    }
    aState.counters["triangles"] = static_cast<double>(mesh.GetTriangles().size());
    aState.counters["found"] =
        static_cast<double>(found) / static_cast<double>(std::max<std::size_t>(1, microseconds.size()));
    ReportPercentiles(aState, microseconds);
}
BENCHMARK(BM_NavMeshPathQuery)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The two nearest-triangle scans every path query starts with.
void BM_NavMeshClosestTriangle(benchmark::State& aState)
{
    const NavMesh& mesh = LevelNavMesh();
    const auto& pairs = QueryPairs();
    std::size_t next = 0;
    for (auto _ : aState)
    {
        const auto& [start, goal] = pairs[next++ % pairs.size()];
        benchmark::DoNotOptimize(mesh.FindClosestTriangleIndex(start));
        benchmark::DoNotOptimize(mesh.FindClosestTriangleIndex(goal));
    }
}
BENCHMARK(BM_NavMeshClosestTriangle)->Unit(benchmark::kMicrosecond);

// The funnel alone, on corridors found beforehand.
void BM_NavMeshFunnel(benchmark::State& aState)
{
    const NavMesh& mesh = LevelNavMesh();
    const auto& pairs = QueryPairs();
    std::vector<std::vector<std::uint32_t>> corridors;
    for (std::size_t i = 0; i < 200; ++i)
    {
        std::vector<std::uint32_t> corridor;
        mesh.FindPath(corridor, pairs[i].first, pairs[i].second, FLT_MAX);
        corridors.push_back(std::move(corridor));
    }
    std::vector<Vector3f> points;
    std::size_t next = 0;
    for (auto _ : aState)
    {
        const std::size_t i = next++ % corridors.size();
        points.clear();
        mesh.StringPullPath(corridors[i].data(), corridors[i].size(), pairs[i].first, pairs[i].second, points);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_NavMeshFunnel)->Unit(benchmark::kMicrosecond);
} // namespace
