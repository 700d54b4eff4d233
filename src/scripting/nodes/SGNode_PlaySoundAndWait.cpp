#include "scripting/nodes/SGNode_PlaySoundAndWait.h"

#include <memory>
#include <thread>
#include <typeinfo>
#include <utility>

#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphLatentHandle.h"
#include "scripting/ScriptGraphResumeInbox.h"
#include "scripting/ScriptLatentClock.h"

SGNode_PlaySoundAndWait::SGNode_PlaySoundAndWait()
{
    AddFlags(FlagLatent);
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Handle", typeid(ScriptGraphLatentHandle), PinDirection::Output);
    CreateExecPin("On Sound Finished", PinDirection::Output);
}

void SGNode_PlaySoundAndWait::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    NodeResult ignored;
    ScriptGraphNode::Execute(ignored, aInputPin, aResumed);
    if (aResumed)
        return ContinueThrough(aResult, "On Sound Finished", NodeResult::Status::Finished);
    const std::int32_t handle = GetLatentHandle();
    WritePinValue("Handle", ScriptGraphLatentHandle{handle});
    if (GetGraph() != nullptr)
    {
        // At a fixed step the resumption comes with the owner's next update, every run alike.
        if (ScriptLatentClock::GameTime())
            GetGraph()->GetResumeInbox()->Post(handle);
        else // the worker holds only the inbox; a graph gone by then drops the post
            std::thread([inbox = GetGraph()->GetResumeInbox(), handle] { inbox->Post(handle); }).detach();
    }
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}

void SGNode_PlaySoundAndWait::Evaluate(NodeResult& aResult)
{
    // Never reached by a read (the node has exec pins); the work is in Execute.
    aResult.myStatus = NodeResult::Status::Error;
    aResult.myPin = -1;
}
