/*
 * Reads the frame delta from the engine's timer, or returns zero when the engine or its timer is
 * missing.
 */
#include "scripting/nodes/ScriptNodeDeltaTime.h"

#include "engine/Engine.h"
#include "foundation/Timer.h"

float ScriptNodeDeltaTime()
{
    const Engine* engine = Engine::Get();
    return engine != nullptr && engine->GetTimer() != nullptr ? engine->GetTimer()->GetDeltaTime() : 0.0f;
}
