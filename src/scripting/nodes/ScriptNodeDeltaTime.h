#pragma once
// The frame's delta in seconds as game code sees it (scaled and capped); 0 without an engine timer.

float ScriptNodeDeltaTime();
