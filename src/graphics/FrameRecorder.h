#pragma once
// The one place a frame's three command lists are prepared, recorded and executed, in the order
// the engine's render runs them: the objects list (the sky, the geometry buffer, ambient
// occlusion) and the shadows list (shadow maps and lighting) on the two render workers while the
// main thread records the main list (forward meshes, particles, post-processing, the player seen
// through walls, the interface, debug lines); then objects, shadows and main are executed. The
// render probe, the render tests and the benches record through it too, so what they show is
// what the game draws.

#include <cstddef>

class GraphicsCommandList;
class GraphicsEngine;
class RenderWorkers;
struct DebugLine;
struct DebugShape;
struct FrameRenderLists;

// The frame's three lists, made by GraphicsEngine::CreateGraphicsCommandList.
struct FrameCommandLists
{
    GraphicsCommandList& myMain;
    GraphicsCommandList& myObjects;
    GraphicsCommandList& myShadows;
};

// The frame's debug records, drawn over the back buffer after the interface.
struct FrameDebugLines
{
    const DebugLine* myLines = nullptr;
    std::size_t myLineCount = 0;
    const DebugShape* myShapes = nullptr;
    std::size_t myShapeCount = 0;
};

// The frame's view of what it draws and its times.
struct FrameRecording
{
    FrameRenderLists& myLists;
    float myTotalTime = 0.0f;
    float myDeltaTime = 0.0f;
    FrameDebugLines myDebugLines;
};

class FrameRecorder
{
public:
    // Resets the three lists and starts them: the objects list with the frame's clears
    // (PrepareFrameCommandList), the main and shadows lists as PrepareCommandList starts a list.
    static void Prepare(GraphicsEngine& anEngine, const FrameCommandLists& someLists);

    // The scene's three lists. With workers, wakes both (their bodies call RecordObjects and
    // RecordShadows for this frame), records the main list on this thread and returns once both
    // are done; without, records objects, shadows and main in turn on this thread. The frame's
    // camera must be set.
    static void RecordScene(GraphicsEngine& anEngine, const FrameCommandLists& someLists, const FrameRecording& aFrame,
                            RenderWorkers* someWorkers);
    // The "RenderObjects" worker's share: the objects list, finished.
    static void RecordObjects(GraphicsEngine& anEngine, GraphicsCommandList& aList, const FrameRenderLists& someLists,
                              float aTotalTime, float aDeltaTime);
    // The "RenderShadows" worker's share: the shadows list, finished.
    static void RecordShadows(GraphicsEngine& anEngine, GraphicsCommandList& aList, const FrameRenderLists& someLists,
                              float aTotalTime, float aDeltaTime);
    // The main thread's share, not finished: forward meshes, particles and the post chain, the
    // player ("SK_Player") drawn again where walls hide it, the interface, the debug lines.
    static void RecordMain(GraphicsEngine& anEngine, GraphicsCommandList& aList, const FrameRecording& aFrame);

    // Finishes the main list, then executes the objects and shadows lists (only when the scene was
    // recorded: their recording finished them) and the main list. Main thread.
    static void Execute(GraphicsEngine& anEngine, const FrameCommandLists& someLists, bool aSceneRecorded);
};
