#pragma once
// The engine's render data for submitting this frame, or null when no engine (or none with render
// data) is published.

class RenderData;

RenderData* GetFrameRenderData();
