/*
 * Evaluates a node that queues a named camera sequence on the scene camera's sequencer. It reads
 * the space flags, then the sequence name, then the transforms those flags ask for, and stops with
 * the helper's or its own error at the first failure. It then takes the camera by tag, scans its
 * components for the sequencer and hands the request over before continuing through "Output".
 */
#include "gameplay/nodes/SGNode_QueueCameraSequence.h"

#include <string>
#include <typeinfo>

#include "gameplay/nodes/GameScriptSequencePins.h"
#include "scene/CamSequencerComponent.h"
#include "scene/GameObject.h"

SGNode_QueueCameraSequence::SGNode_QueueCameraSequence()
{
    CreateSequencePins(*this);
}

void SGNode_QueueCameraSequence::Evaluate(NodeResult& aResult)
{
    GameScriptSequenceRequest request;
    // The flags must be read before ReadSequenceObjects, which decides from them which transforms
    // to read.
    if (!ReadSequenceSpace(*this, aResult, request))
        return;
    std::string name;
    if (!ReadPinValue("Sequence name", name))
        return ReportError(aResult, "Cannot find sequence name!");
    if (!ReadSequenceObjects(*this, aResult, request))
        return;
    CamSequencerComponent* sequencer = nullptr;
    if (GameObject* camera = FindGameScriptCamera(*this))
    {
        // The sequencer itself, not a class built on it.
        for (Component* component : camera->GetComponents())
        {
            // The check is an exact type match, so a component of a class derived from
            // CamSequencerComponent is passed over.
            if (component != nullptr && typeid(*component) == typeid(CamSequencerComponent))
            {
                sequencer = static_cast<CamSequencerComponent*>(component);
                break;
            }
        }
    }
    if (sequencer == nullptr)
        return ReportError(aResult, "Cannot access valid camera sequencer!");
    // In world space the reference is null, and without look-at the look-at object is null.
    sequencer->QueueSequence(name.c_str(), request.myLocalSpace, request.myReference, request.myLookAt);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
