/*
 * Event node for "TriggerPickup": copies the event's int32 "Pickup" and "DeviceType" arguments to
 * "Pickup Index" and "Device Type", sets "Pickup Triggered", and continues through "Output".
 */
#include "scripting/nodes/SGNode_TriggerPickup.h"

#include <cstdint>

SGNode_TriggerPickup::SGNode_TriggerPickup() : ScriptGraphEventNode(true)
{
    CreateDataPin("Pickup Triggered", typeid(bool), PinDirection::Output);
    CreateDataPin("Pickup Index", typeid(std::int32_t), PinDirection::Output);
    CreateDataPin("Device Type", typeid(std::int32_t), PinDirection::Output);
}

void SGNode_TriggerPickup::Evaluate(NodeResult& aResult)
{
    const PinValue* pickupArgument = FindArgumentValue(GetArguments(), "Pickup");
    const std::int32_t* pickup = pickupArgument != nullptr ? pickupArgument->Get<std::int32_t>() : nullptr;
    if (pickup == nullptr)
    {
        WritePinValue("Pickup Triggered", false);
        return ReportError(aResult, "Couldn't get pickup index");
    }
    const PinValue* deviceArgument = FindArgumentValue(GetArguments(), "DeviceType");
    const std::int32_t* device = deviceArgument != nullptr ? deviceArgument->Get<std::int32_t>() : nullptr;
    if (device == nullptr)
        return ReportError(aResult, "Couldn't retrieve device type");
    // Reached only when both arguments exist and hold int32 values.
    WritePinValue("Pickup Triggered", true);
    WritePinValue("Pickup Index", *pickup);
    WritePinValue("Device Type", *device);
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
