/*
 * Maps serialised node names to table positions and to class names, and keeps one registrar slot
 * per name. The runtime fills the slots for TestEventNode and InputEvent itself. SetNodeRegistrar
 * lets others fill any named slot before registration. RegisterNodeTypes then walks the table in
 * order and calls each filled slot with its serialised name. HasLibraryRegistrar reports whether
 * any slot besides those two has been filled.
 */
#include "scripting/ScriptNodeClassTable.h"

#include <utility>

#include "scripting/KeyInputEvent.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/TestEventNode.h"

namespace ScriptNodeClassTable
{
// A name's position is both its registrar slot and its registration order. Each name should appear
// once, since IndexOf returns the first match.
const std::array<std::string_view, Count> Names = {
    "TestEventNode",
    "TickEventNode",
    "BeginEventNode",
    "SGNode_BeginObject",
    "InitializeGraphNode",
    "LeverPull",
    "ResetEventNode",
    "InputEvent",
    "SGNode_TriggerPickup",
    "SGNode_TriggerInteraction",
    "SGNode_Timer",
    "SGNode_MathAdd",
    "SGNode_MathAddInt",
    "SGNode_MathAddVector3f",
    "SGNode_MathSubtract",
    "SGNode_MathSubtractInt",
    "SGNode_MathMultiply",
    "SGNode_MathMultVec3f",
    "SGNode_MathDivide",
    "SGNode_MathMax",
    "SGNode_MathMin",
    "SGNode_MathAbs",
    "SGNode_MathSin",
    "SGNode_MathSinDeg",
    "SGNode_MathCos",
    "SGNode_MathCosDeg",
    "SGNode_MathAtan2",
    "SGNode_MathAtan2Deg",
    "SGNode_LerpVector3f",
    "SGNode_LengthVector3f",
    "SGNode_LengthVector2f",
    "FloatToString",
    "IntToString",
    "BoolToString",
    "Vector3fToString",
    "IntToFloat",
    "SGNode_Vector3fBreak",
    "SGNode_Vector3fMake",
    "PrintString",
    "Print Position List",
    "SGNode_Branch",
    "SGNode_While",
    "SGNode_IndexedFor",
    "SGNode_Sequence",
    "SGNode_Switch",
    "CancelLatentThread",
    "GreaterThan",
    "GreaterOrEquals",
    "LesserThan",
    "LesserOrEquals",
    "EqualTo",
    "NotEqualTo",
    "And",
    "NotAnd",
    "OR",
    "XOR",
    "EqualVector3f",
    "PlaySoundAndWait",
    "GetOwner",
    "GetOwnerTransform",
    "GetOwnerRotation",
    "GetOwnerPosition",
    "DestroyObject",
    "GetRotation",
    "GetPosition",
    "GetTransformMatrix",
    "GetTransformFromObject",
    "GetParentTransform",
    "SetRotation",
    "SetPosition",
    "SetTransformMatrix",
    "SetParent",
    "GetObjectByTag",
    "MoveToPosition",
    "MoveRigidbody",
    "GetListItemBool",
    "GetListItemInt",
    "GetListItemChar",
    "GetListItemFloat",
    "GetListItemVec2f",
    "GetListItemVec3f",
    "GetListItemMatrix4x4f",
    "GetListItemString",
    "GetFloatListSize",
    "GetIntListSize",
    "GetStringListSize",
    "GetVec3fListSize",
    "GetMatrix4x4fListSize",
    "SGNode_InternalVec3fList",
    "SGNode_InternalMatrix4x4fList",
    "SGNode_InternalColorCurveList",
    "SGNode_InternalSizeCurveList",
    "SGNode_InternalVelocitySpeedCurveList",
    "SGNode_InternalVelocityDirectionCurveList",
    "SGNode_InternalAngleRadCurveList",
    "SGNode_FadeInUIVisual",
    "SGNode_FadeOutUIVisual",
    "SGNode_SpawnVFX",
    "SGNode_AddVFXToObject",
    "SGNode_ChangeBasicEmitterSettings",
    "SGNode_ReplaceColorCurve",
    "SGNode_AddToColorCurve",
    "SGNode_ReplaceSizeCurve",
    "SGNode_AddToSizeCurve",
    "SGNode_ReplaceVelocitySpeedCurve",
    "SGNode_AddToVelocitySpeedCurve",
    "SGNode_ReplaceVelocityDirectionCurve",
    "SGNode_AddToVelocityDirectionCurve",
    "SGNode_ReplaceAngleRadCurve",
    "SGNode_AddToAngleRadCurve",
};

// Linear scan with exact, case-sensitive comparison; an unknown name gives nullopt.
std::optional<std::size_t> IndexOf(std::string_view aName)
{
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == aName)
            return i;
    return std::nullopt;
}

std::string ClassNameFor(std::string_view aSerialisedName)
{
    // Checked before the prefix rules, so "InputEvent" becomes KeyInputEvent and "GetOwner"
    // becomes SGNode_GetOwnerObject rather than SGNode_GetOwner.
    static constexpr std::pair<std::string_view, std::string_view> exceptions[] = {
        {"INTERNAL_CustomEvent", "ScriptGraphCustomEvent"},    {"INTERNAL_GenericGetVariable", "SGNode_GetVariable"},
        {"INTERNAL_GenericSetVariable", "SGNode_SetVariable"}, {"InputEvent", "KeyInputEvent"},
        {"Print Position List", "SGNode_PrintPosList"},        {"GetOwner", "SGNode_GetOwnerObject"},
    };
    // Serialised names that are already class names and take no prefix.
    static constexpr std::string_view ownNames[] = {"TestEventNode",       "TickEventNode", "BeginEventNode",
                                                    "InitializeGraphNode", "LeverPull",     "ResetEventNode"};
    for (const auto& [name, className] : exceptions)
        if (name == aSerialisedName)
            return std::string(className);
    // For example, "SGNode_Timer" is returned unchanged.
    if (aSerialisedName.starts_with("SGNode_"))
        return std::string(aSerialisedName);
    for (std::string_view name : ownNames)
        if (name == aSerialisedName)
            return std::string(aSerialisedName);
    // For example, "GreaterThan" becomes "SGNode_GreaterThan".
    return "SGNode_" + std::string(aSerialisedName);
}

namespace
{
// The function-local static is built on first use, so the two runtime slots are filled before any
// SetNodeRegistrar call can reach the table.
std::array<ScriptGraphSchema::NodeRegistrar, Count>& Registrars()
{
    // The runtime's own classes; the node library installs the rest.
    static std::array<ScriptGraphSchema::NodeRegistrar, Count> registrars = [] {
        std::array<ScriptGraphSchema::NodeRegistrar, Count> table{};
        // Dereferenced without a check: both names must stay in Names.
        table[*IndexOf("TestEventNode")] = ScriptGraphSchema::MakeNodeRegistrar<TestEventNode>();
        table[*IndexOf("InputEvent")] = ScriptGraphSchema::MakeNodeRegistrar<KeyInputEvent>();
        return table;
    }();
    return registrars;
}
} // namespace

bool HasLibraryRegistrar()
{
    const auto& registrars = Registrars();
    // Skipping the two runtime names means this is true only once some other slot has been filled.
    // Replacing only those two's registrars does not count.
    for (std::size_t i = 0; i < Count; ++i)
        if (registrars[i] != nullptr && Names[i] != "TestEventNode" && Names[i] != "InputEvent")
            return true;
    return false;
}
} // namespace ScriptNodeClassTable

bool ScriptGraphSchema::SetNodeRegistrar(std::string_view aName, NodeRegistrar aRegistrar)
{
    const std::optional<std::size_t> index = ScriptNodeClassTable::IndexOf(aName);
    if (!index)
        return false;
    // Overwrites any earlier registrar, including the runtime's own. An unknown name stores
    // nothing and returns false.
    ScriptNodeClassTable::Registrars()[*index] = aRegistrar;
    return true;
}

void ScriptGraphSchema::RegisterNodeTypes()
{
    const auto& registrars = ScriptNodeClassTable::Registrars();
    // Empty slots are skipped. Each class is registered under its serialised name, not its class
    // name, in table order.
    for (std::size_t i = 0; i < ScriptNodeClassTable::Count; ++i)
        if (registrars[i] != nullptr)
            registrars[i](*this, std::string(ScriptNodeClassTable::Names[i]));
}
