#pragma once
// The physics cost pairs run in interleaved rounds and report the medians of the rounds.

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace PhysicsBench
{
// The rounds of a pair: 10, or VIMO_BENCH_ROUNDS (the instruction count runs one under callgrind).
inline int Rounds()
{
    const char* text = std::getenv("VIMO_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 10;
}

inline double Median(std::vector<double> someValues)
{
    if (someValues.empty())
        return 0.0;
    std::sort(someValues.begin(), someValues.end());
    const std::size_t middle = someValues.size() / 2;
    return someValues.size() % 2 ? someValues[middle] : 0.5 * (someValues[middle - 1] + someValues[middle]);
}
} // namespace PhysicsBench
