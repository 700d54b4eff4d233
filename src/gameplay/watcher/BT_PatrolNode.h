#pragma once
// One leg of the watcher's route: walked as a loop (after the last point the watcher starts again
// at the first) or back and forth.

#include "foundation/Vector.h"
#include "gameplay/watcher/BT_ActionNode.h"

class BT_PatrolNode : public BT_ActionNode
{
public:
    enum class Mode
    {
        Loop,
        BackAndForth,
    };

    explicit BT_PatrolNode(Mode aMode) : myMode(aMode) {}

    void Reset() override;
    // The watcher's turn ends in its walk for a name that starts "Cyclic" or "NonCyclic".
    const char* GetName() const override
    {
        return myMode == Mode::Loop ? "Cyclic Patrol Action Node" : "NonCyclic Patrol Action Node";
    }
    BT_Status Enter(WatcherAgent& anEnemy) override;
    BT_Status Execute(WatcherAgent& anEnemy) override;
    Mode GetMode() const { return myMode; }

private:
    // Picks the leg from the watcher's patrol index; false when there is none to walk.
    bool ChooseLeg(WatcherAgent& anEnemy, int aCount);
    // The index of the point just reached.
    void Advance(int aCount);

    Mode myMode;
    bool myStarted = false;
    int myIndex = 0;
    bool myForward = true;   // back and forth only
    float myElapsed = 0.0f;  // s
    float myDuration = 0.0f; // s
    CommonUtilities::Vector3f myTarget;
    CommonUtilities::Vector3f myStart;
};
