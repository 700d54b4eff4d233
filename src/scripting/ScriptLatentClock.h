#pragma once
// The clock latent nodes wait on. While the engine runs at a fixed step they wait in game time,
// counted by the frames, on the main thread: a run then fires them in the same frame every time.
// Otherwise they sleep in real time on worker threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ScriptGraphResumeInbox;

namespace ScriptLatentClock
{
// The engine's total time in seconds while it runs at a fixed step; none otherwise.
std::optional<double> GameTime();

// Posts the resumption to the inbox once the game time has reached aDueTime (at the owner's
// RunQueuedResumes); aOnDone as for ScriptGraphResumeInbox::Post, also when the inbox is gone.
void PostAt(const std::shared_ptr<ScriptGraphResumeInbox>& anInbox, double aDueTime, std::int32_t aHandle,
            std::function<void()> aOnDone);
// Posts what waits for anInbox and is due by aNow, in the order it was asked for.
void PostDue(const ScriptGraphResumeInbox& anInbox, double aNow);
} // namespace ScriptLatentClock
