/*
 * Drives one frame's three command lists through stages that must come in order: Prepare resets
 * and starts them, RecordScene fills them, and Execute submits them. Recording is split across the
 * two render workers when they are given, or done in turn on the calling thread when they are not.
 * The objects and shadows lists are finished where they are recorded, while the main list stays
 * open until Execute finishes it.
 */
#include "graphics/FrameRecorder.h"

#include "graphics/GraphicsEngine.h"
#include "graphics/PlayerInstance.h"
#include "graphics/RenderWorkers.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/rhi/GraphicsCommandList.h"

void FrameRecorder::Prepare(GraphicsEngine& anEngine, const FrameCommandLists& someLists)
{
    // Each list is reset before it is started again for this frame.
    someLists.myMain.Reset();
    someLists.myObjects.Reset();
    someLists.myShadows.Reset();
    anEngine.PrepareCommandList(someLists.myMain);
    // Only the objects list gets the frame's clears, which is why it executes first.
    anEngine.PrepareFrameCommandList(someLists.myObjects);
    anEngine.PrepareCommandList(someLists.myShadows);
}

void FrameRecorder::RecordScene(GraphicsEngine& anEngine, const FrameCommandLists& someLists,
                                const FrameRecording& aFrame, RenderWorkers* someWorkers)
{
    // The main list is recorded between waking and waiting, so all three lists are recorded at
    // once; WaitForBoth keeps this call from returning before the worker lists are finished.
    if (someWorkers)
    {
        someWorkers->WakeBoth();
        RecordMain(anEngine, someLists.myMain, aFrame);
        someWorkers->WaitForBoth();
        return;
    }
    // Same order as the lists are executed in.
    RecordObjects(anEngine, someLists.myObjects, aFrame.myLists, aFrame.myTotalTime, aFrame.myDeltaTime);
    RecordShadows(anEngine, someLists.myShadows, aFrame.myLists, aFrame.myTotalTime, aFrame.myDeltaTime);
    RecordMain(anEngine, someLists.myMain, aFrame);
}

void FrameRecorder::RecordObjects(GraphicsEngine& anEngine, GraphicsCommandList& aList,
                                  const FrameRenderLists& someLists, float aTotalTime, float aDeltaTime)
{
    anEngine.RenderObjects(aList, someLists, aTotalTime, aDeltaTime);
    aList.Finish();
}

void FrameRecorder::RecordShadows(GraphicsEngine& anEngine, GraphicsCommandList& aList,
                                  const FrameRenderLists& someLists, float aTotalTime, float aDeltaTime)
{
    anEngine.RenderShadows(aList, someLists, aTotalTime, aDeltaTime);
    aList.Finish();
}

void FrameRecorder::RecordMain(GraphicsEngine& anEngine, GraphicsCommandList& aList, const FrameRecording& aFrame)
{
    FrameRenderLists& lists = aFrame.myLists;
    anEngine.RenderEverythingElseTemp(aList, lists, aFrame.myTotalTime, aFrame.myDeltaTime);
    // Drawn only when the frame's lists hold the player's instance.
    if (const AnimatedMeshInstance* player = FindPlayerInstance(lists))
        anEngine.RenderPlayerSeeThrough(aList, *player);
    anEngine.RenderUI(aList, lists);
    // Debug lines need the camera and are skipped without one.
    if (lists.myCamera)
    {
        const FrameDebugLines& debug = aFrame.myDebugLines;
        anEngine.RenderDebugLines(aList, *lists.myCamera, debug.myLines, debug.myLineCount, debug.myShapes,
                                  debug.myShapeCount, aFrame.myTotalTime, aFrame.myDeltaTime);
    }
}

void FrameRecorder::Execute(GraphicsEngine& anEngine, const FrameCommandLists& someLists, bool aSceneRecorded)
{
    someLists.myMain.Finish();
    // Without a recorded scene the objects and shadows lists were started but never finished, so
    // only the main list is executed.
    if (aSceneRecorded)
    {
        // Objects first, as that list carries the frame's clears; shadows next; main last.
        anEngine.ExecuteCommandList(someLists.myObjects);
        anEngine.ExecuteCommandList(someLists.myShadows);
    }
    anEngine.ExecuteCommandList(someLists.myMain);
}
