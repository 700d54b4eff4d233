#pragma once
// A module read from the shader cache is guarded until a frame that drew it has finished on the GPU
// (ShaderCacheFile.h says how the cache's start mark follows the guards). The GL stage made from
// such a module carries its guard and notes its draws; a stage whose module is proven, or that no
// cache file gave, costs a draw one test.

#include <atomic>

namespace ShaderCacheFile
{
class ModuleGuard
{
public:
    ModuleGuard(const ModuleGuard&) = delete;
    ModuleGuard& operator=(const ModuleGuard&) = delete;

    // Whether a draw with the module must be noted: it has not been drawn in this frame yet and is
    // not proven.
    bool NeedsNoting() const { return myNeedsNoting.load(std::memory_order_relaxed); }

protected:
    ModuleGuard() = default;
    ~ModuleGuard() = default;

    std::atomic<bool> myNeedsNoting{true};
};

// GL thread: the module is drawn in the frame being recorded into the GL, or its GL program is
// about to be made. A module whose undrawn window had closed raises the mark again first.
void NoteFirstDraw(ModuleGuard& aGuard);
void NoteLinked(ModuleGuard& aGuard);

inline void NoteDrawn(ModuleGuard& aGuard)
{
    if (aGuard.NeedsNoting())
        NoteFirstDraw(aGuard);
}
} // namespace ShaderCacheFile
