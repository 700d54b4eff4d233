/*
 * Implements a flow node that finds an emitter by its settings name on the owner's particle system
 * and changes up to four groups of its settings. Each group has a bool toggle pin and one or two
 * value pins. Evaluate first reads every toggle, plus the values of the groups that are switched
 * on. It then writes only those groups and continues through "Output".
 */
#include "scripting/nodes/SGNode_ChangeBasicEmitterSettings.h"

#include <string>
#include <typeinfo>

#include "foundation/Vector.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "scene/GameObject.h"
#include "scripting/nodes/ScriptNodeObjects.h"

SGNode_ChangeBasicEmitterSettings::SGNode_ChangeBasicEmitterSettings()
{
    using CommonUtilities::Vector2;
    using CommonUtilities::Vector3;
    CreateExecPin("Input", PinDirection::Input);
    CreateDataPin("Owner", typeid(GameObject*), PinDirection::Input);
    CreateDataPin("VFX Name", typeid(std::string), PinDirection::Input);
    CreateDataPin("Change Material", typeid(bool), PinDirection::Input);
    CreateDataPin("Material Name", typeid(std::string), PinDirection::Input);
    CreateDataPin("Change Spawn Rate", typeid(bool), PinDirection::Input);
    CreateDataPin("Spawn Rate", typeid(float), PinDirection::Input);
    CreateDataPin("Change Life Time", typeid(bool), PinDirection::Input);
    CreateDataPin("LifeTime", typeid(Vector2<float>), PinDirection::Input);
    CreateDataPin("Change Spawn Offset", typeid(bool), PinDirection::Input);
    CreateDataPin("Spawn Offset Min", typeid(Vector3<float>), PinDirection::Input);
    CreateDataPin("Spawn Offset Max", typeid(Vector3<float>), PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
}

void SGNode_ChangeBasicEmitterSettings::Evaluate(NodeResult& aResult)
{
    // Everything is read before anything changes, so a failed read changes nothing.
    GameObject* owner = nullptr;
    // A null owner counts as a failure and shares the message used for an unreadable owner.
    if (!ScriptNodeObjects::ReadObject(*this, "Owner", owner) || owner == nullptr)
        return ReportError(aResult, "Couldn't access game object when changing emitter settings");
    std::string name;
    if (!ReadPinValue("VFX Name", name))
        return ReportError(aResult, "Couldn't read vfx name");
    // Stays null when the owner has no particle system component or system, or when no emitter's
    // settings carry the name.
    ParticleEmitterSettings* settings = nullptr;
    if (const auto* component = owner->GetComponent<ParticleSystemComponent>();
        component != nullptr && component->GetParticleSystem() != nullptr)
    {
        // There is no break, so when several emitters share the name, the last match in emitter
        // order is the one changed.
        for (const auto& emitter : component->GetParticleSystem()->GetEmitters())
            if (emitter->GetSettings() != nullptr && emitter->GetSettings()->Name == name)
                settings = emitter->GetSettings().get();
    }
    if (settings == nullptr)
        return ReportError(aResult, "Couldn't find emitter matching name");

    bool changeMaterial = false;
    std::string material;
    if (!ReadPinValue("Change Material", changeMaterial))
        return ReportError(aResult, "Failed to read bool");
    // The material pin is read only when its toggle is on, so an unreadable value pin behind an
    // off toggle is not an error.
    if (changeMaterial && !ReadPinValue("Material Name", material))
        return ReportError(aResult, "Failed to read material name");
    bool changeRate = false;
    float rate = 0.0f;
    if (!ReadPinValue("Change Spawn Rate", changeRate))
        return ReportError(aResult, "Failed to read bool");
    if (changeRate && !ReadPinValue("Spawn Rate", rate))
        return ReportError(aResult, "Failed to read spawn rate");
    bool changeLifeTime = false;
    CommonUtilities::Vector2<float> lifeTime;
    if (!ReadPinValue("Change Life Time", changeLifeTime))
        return ReportError(aResult, "Failed to read bool");
    if (changeLifeTime && !ReadPinValue("LifeTime", lifeTime))
        return ReportError(aResult, "Failed to read Life Time");
    bool changeOffset = false;
    CommonUtilities::Vector3<float> offsetMin;
    CommonUtilities::Vector3<float> offsetMax;
    if (!ReadPinValue("Change Spawn Offset", changeOffset))
        return ReportError(aResult, "Failed to read bool");
    // Min and max must both be read; if either fails, one error is reported and nothing is
    // changed.
    if (changeOffset && (!ReadPinValue("Spawn Offset Min", offsetMin) || !ReadPinValue("Spawn Offset Max", offsetMax)))
        return ReportError(aResult, "Failed to read spawn offset data");

    // Writes start only after every read has succeeded. These blocks differ from the pin order,
    // but none depends on another.
    if (changeLifeTime)
        settings->LifeTime = ParticleValue(lifeTime.x, lifeTime.y);
    if (changeMaterial)
        settings->MaterialName = material;
    if (changeRate)
        settings->SpawnRate = rate;
    if (changeOffset)
    {
        // Each axis pairs its Min component with the same Max component. For example, Min (0,1,2)
        // and Max (4,5,6) give X (0,4), Y (1,5) and Z (2,6).
        settings->SpawnOffset.X = ParticleValue(offsetMin.x, offsetMax.x);
        settings->SpawnOffset.Y = ParticleValue(offsetMin.y, offsetMax.y);
        settings->SpawnOffset.Z = ParticleValue(offsetMin.z, offsetMax.z);
    }
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
