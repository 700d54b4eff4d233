/*
 * Empties a command list's recording, releasing the references it held, for reuse or destruction.
 */
#include "graphics/rhi/RHICommandList.h"

RHICommandList::~RHICommandList()
{
    ClearRecording();
    myName.clear();
    myOverride = PipelineStateObject();
}

void RHICommandList::ClearRecording()
{
    myCommands.clear();
    myRefs.clear();
    myArena.clear();
    myIsFinished = false;
}
