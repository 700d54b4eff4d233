/*
 * Implements the flow node that reads a visual name and a fade time, finds the UIManager of the
 * owner's scene and asks it to fade that visual in. It then continues through "Output".
 */
#include "scripting/nodes/SGNode_FadeInUIVisual.h"

#include <string>

#include <typeinfo>

#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"
#include "ui/UIManager.h"

SGNode_FadeInUIVisual::SGNode_FadeInUIVisual()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("Visual", typeid(std::string), PinDirection::Input);
    CreateDataPin("Fade-in time", typeid(float), PinDirection::Input);
}

void SGNode_FadeInUIVisual::Evaluate(NodeResult& aResult)
{
    // Both fades share the fade-in node's messages.
    std::string visual;
    if (!ReadPinValue("Visual", visual) || visual.empty())
        return ReportError(aResult, "Unable to find UI visual name!");
    float seconds = 0.0f;
    // The time goes to FadeInVisual as read; this node does no range check on zero or negative
    // values.
    if (!ReadPinValue("Fade-in time", seconds))
        return ReportError(aResult, "Unable to set fade-in time!");
    GameObject* owner = ScriptNodeObjects::Owner(*this);
    if (owner == nullptr)
        return ReportError(aResult, "Invalid game object!");
    UIManager* ui = UIManager::Of(owner->GetScene());
    // A missing manager and a false return from FadeInVisual share one message.
    if (ui == nullptr || !ui->FadeInVisual(visual, seconds))
        return ReportError(aResult, "UI manager could not find visual to fade in!");
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
