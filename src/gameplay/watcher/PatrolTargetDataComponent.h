#pragma once
// Marks a level point that a patrolling watcher walks to: which watcher (its enemy index) and
// where in that watcher's round (the queue index). No behaviour.

#include <cstdint>

#include "scene/Component.h"

class PatrolTargetDataComponent : public Component
{
public:
    PatrolTargetDataComponent() { SetPasses(0); }
    ~PatrolTargetDataComponent() override = default;

    std::int32_t GetEnemyIndex() const { return myEnemyIndex; }
    std::int32_t GetQueueIndex() const { return myQueueIndex; }
    void SetIndices(std::int32_t anEnemyIndex, std::int32_t aQueueIndex)
    {
        myEnemyIndex = anEnemyIndex;
        myQueueIndex = aQueueIndex;
    }

private:
    std::int32_t myEnemyIndex = -1;
    std::int32_t myQueueIndex = -1;
};
