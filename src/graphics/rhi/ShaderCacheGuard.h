#pragma once
// A module read from the shader cache is guarded until a frame that ran it has finished on the GPU
// (ShaderCacheFile.h says how the cache's start mark follows the guards). The GL stage made from
// such a module carries its guard and notes its draws; a stage whose module is proven, or that no
// cache file gave, costs a draw one test.

#include <atomic>
#include <cstdint>

namespace ShaderCacheFile
{
class ModuleGuard
{
public:
    ModuleGuard(const ModuleGuard&) = delete;
    ModuleGuard& operator=(const ModuleGuard&) = delete;

    // Whether a draw with the module must be noted: it is not proven. Any draw may be the one that
    // runs it, so each is noted and counted until one has.
    bool NeedsNoting() const { return myNeedsNoting.load(std::memory_order_relaxed); }

protected:
    ModuleGuard() = default;
    ~ModuleGuard() = default;

    std::atomic<bool> myNeedsNoting{true};
};

// GL thread: a draw with the module is recorded into the GL, or its GL program is about to be
// made. A module whose undrawn window had closed raises the mark again first: at its GL program,
// or at a draw after UndrawnFrames frames without one (a module drawn at every frame whose draws
// never run it holds the mark for one window only).
// aIsCounted: the GL counts how often the draw runs the module and NoteRuns gives the count once
// the GPU has it, since a draw may run it not at all (clipped, culled, depth-tested away, a
// geometry stage emitting nothing); a draw not counted proves the module when its frame finishes.
void NoteDraw(ModuleGuard& aGuard, bool aIsCounted);
// True once a draw has run the module (or it is proven): its other counts need not be read.
bool NoteRuns(ModuleGuard& aGuard, std::uint64_t aRuns);
void NoteLinked(ModuleGuard& aGuard);

// True when the draw is noted and, with aCanCount, its runs of the module are to be counted.
inline bool NoteDrawn(ModuleGuard& aGuard, bool aCanCount)
{
    if (!aGuard.NeedsNoting())
        return false;
    NoteDraw(aGuard, aCanCount);
    return true;
}
} // namespace ShaderCacheFile
