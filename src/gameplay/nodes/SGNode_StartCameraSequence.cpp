/*
 * A script-graph node that looks up a CameraSequenceAsset by the name on its "Sequence name" pin,
 * gathers space and object settings into a GameScriptSequenceRequest, and starts the asset's
 * sequence on the game camera's controller. Its pins come from CreateSequencePins. Each lookup
 * that fails stops the flow before the controller is touched.
 */
#include "gameplay/nodes/SGNode_StartCameraSequence.h"

#include <memory>
#include <string>
#include <typeinfo>

#include "assets/AssetRegistry.h"
#include "assets/CameraSequenceAsset.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/nodes/GameScriptSequencePins.h"
#include "scene/GameObject.h"

SGNode_StartCameraSequence::SGNode_StartCameraSequence()
{
    CreateSequencePins(*this);
}

void SGNode_StartCameraSequence::Evaluate(NodeResult& aResult)
{
    std::string name;
    if (!ReadPinValue("Sequence name", name))
        return ReportError(aResult, "Cannot find sequence name!");
    AssetRegistry* registry = AssetRegistry::Get();
    const std::shared_ptr<CameraSequenceAsset> asset =
        registry != nullptr ? registry->GetAsset<CameraSequenceAsset>(name, true, false) : nullptr;
    if (asset == nullptr || asset->GetSequence() == nullptr)
        return ReportError(aResult, "Cannot find a camera sequence asset matching the selected name!");
    GameScriptSequenceRequest request;
    if (!ReadSequenceSpace(*this, aResult, request) || !ReadSequenceObjects(*this, aResult, request))
        return;
    GameObject* camera = FindGameScriptCamera(*this);
    auto* controller = camera != nullptr ? camera->GetComponent<GameCameraControllerComponent>() : nullptr;
    if (controller == nullptr)
        return ReportError(aResult, "Cannot access valid game camera controller!");
    controller->StartSequence(*asset->GetSequence(), request.myLocalSpace, request.myReference, request.myLookAt);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
