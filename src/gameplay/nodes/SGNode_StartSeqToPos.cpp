/*
 * A script-graph node that starts a generated camera move on the game camera. It reads start and
 * end transforms, a speed, a focus mode and an easing, and hands the two transforms' owning
 * objects to StartSequenceTowards. Every pin is read and checked before the camera is searched
 * for, so a bad setting fails without touching the controller. The focus and easing enums are
 * passed on as an int and a uint8.
 */
#include "gameplay/nodes/SGNode_StartSeqToPos.h"

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/EasingType.h"
#include "foundation/FocusType.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/Transform.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_StartSeqToPos::SGNode_StartSeqToPos()
{
    CreateExecPin("Input", PinDirection::Input, 1);
    CreateExecPin("Output", PinDirection::Output, 1);
    CreateDataPin("StartTransform", typeid(Transform*), PinDirection::Input);
    CreateDataPin("EndTransform", typeid(Transform*), PinDirection::Input);
    CreateDataPin("Speed", typeid(float), PinDirection::Input);
    CreateDataPin("Focus", typeid(FocusType), PinDirection::Input);
    CreateDataPin("Easing", typeid(EasingType), PinDirection::Input);
    CreateDataPin("Look-At Object Tag", typeid(std::string), PinDirection::Input);
}

void SGNode_StartSeqToPos::Evaluate(NodeResult& aResult)
{
    Transform* start = nullptr;
    // A failed read and a null transform share one message.
    if (!ScriptNodeObjects::ReadTransform(*this, "StartTransform", start) || start == nullptr)
        return ReportError(aResult, "Missing start transform!");
    Transform* end = nullptr;
    if (!ScriptNodeObjects::ReadTransform(*this, "EndTransform", end) || end == nullptr)
        return ReportError(aResult, "Missing end transform!");
    float speed = 0.0f;
    if (!ReadPinValue("Speed", speed))
        return ReportError(aResult, "Missing speed settings!");
    FocusType focus = FocusType::Free;
    if (!ReadPinValue("Focus", focus))
        return ReportError(aResult, "Missing focus settings!");
    EasingType easing = EasingType::Linear;
    if (!ReadPinValue("Easing", easing))
        return ReportError(aResult, "Missing easing settings!");
    // Only a look-at move reads the tag.
    std::string tag;
    // For other focus modes the tag stays empty and is still passed on.
    if (focus == FocusType::LookAt && !ReadPinValue("Look-At Object Tag", tag))
        return ReportError(aResult, "Missing tag for look-at object!");
    GameObject* camera = FindGameScriptCamera(*this);
    auto* controller = camera != nullptr ? camera->GetComponent<GameCameraControllerComponent>() : nullptr;
    if (controller == nullptr)
        return ReportError(aResult, "Cannot access valid game camera controller!");
    // The controller receives the owning GameObjects, not the Transform pointers read above.
    controller->StartSequenceTowards(start->GetGameObject(), end->GetGameObject(), speed, static_cast<int>(focus),
                                     static_cast<std::uint8_t>(easing), tag);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
