/*
 * Reads the render data from the published engine, or null without one.
 */
#include "graphics/components/RenderSubmission.h"

#include "engine/Engine.h"

RenderData* GetFrameRenderData()
{
    const Engine* engine = Engine::Get();
    return engine != nullptr ? engine->GetRenderData() : nullptr;
}
