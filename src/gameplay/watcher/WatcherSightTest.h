#pragma once
// Whether a watcher sees the player: Success when not seen, Failure when seen, so that a calm
// action that runs it gives way to the engage branch.

#include "gameplay/watcher/BT_Status.h"

class WatcherAgent;

BT_Status SightTest(const WatcherAgent& anEnemy);
