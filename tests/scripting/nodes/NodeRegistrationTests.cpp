#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "scripting/ScriptNodeClassTable.h"
#include "scripting/ScriptGraphTypeRecord.h"

namespace
{
struct PinRow
{
    const char* myName;
    bool myIsExec;
    bool myIsInput;
    const char* myType; // empty for exec pins
};

struct ClassRow
{
    const char* mySerialisedName;
    const char* myDisplayName;
    const char* myTitle;
    const char* myCategory;
    int myKind;
    int myFlags;
    std::vector<PinRow> myPins;
};

std::string Demangle(const char* aName)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(aName, nullptr, nullptr, &status), &std::free);
    return status == 0 ? std::string(name.get()) : std::string(aName);
}

const PinRow Out{"Output", true, false, ""};
const PinRow In{"Input", true, true, ""};
} // namespace

TEST(NodeRegistrationTest, EveryClassHasItsNamesKindFlagsAndPinsInOrder)
{
    const std::vector<ClassRow> rows = {
        {"TickEventNode", "Tick", "Tick", "Events", 0, 0, {Out, {"Delta Time", false, false, "Float"}}},
        {"BeginEventNode", "Begin", "Begin", "Events", 0, 0, {Out}},
        {"SGNode_BeginObject", "Begin Object", "Begin Object", "Events", 0, 0, {Out, {"Object", false, false, "GameObject*"}}},
        {"InitializeGraphNode", "Init", "Init", "Events", 0, 0, {Out}},
        {"LeverPull", "Lever Pull", "Lever Pull", "Events", 0, 0, {Out, {"Toggle", false, false, "Boolean"}}},
        {"ResetEventNode", "Reset", "Reset", "Events", 0, 0, {Out}},
        {"SGNode_TriggerPickup", "Trigger Pickup", "Trigger Pickup", "Events", 0, 0,
         {Out, {"Pickup Triggered", false, false, "Boolean"}, {"Pickup Index", false, false, "Integer"},
          {"Device Type", false, false, "Integer"}}},
        {"SGNode_TriggerInteraction", "Trigger Interaction", "Trigger Interaction", "Events", 0, 0,
         {Out, {"Interaction Triggered", false, false, "Boolean"}}},
        {"FloatToString", "Float to String", "Float to String", "Casts", 6, 0,
         {{"Float", false, true, "Float"}, {"String", false, false, "String"}}},
        {"IntToString", "Int to String", "Int to String", "Casts", 6, 0,
         {{"Int", false, true, "Integer"}, {"String", false, false, "String"}}},
        {"BoolToString", "Bool to String", "Bool to String", "Casts", 6, 0,
         {{"Bool", false, true, "Boolean"}, {"String", false, false, "String"}}},
        {"Vector3fToString", "Vector3f to String", "Vector3f to String", "Casts", 6, 0,
         {{"Vector3f", false, true, "Vector3f"}, {"String", false, false, "String"}}},
        {"IntToFloat", "Int to Float", "Int to Float", "Casts", 6, 0,
         {{"Int", false, true, "Integer"}, {"Float", false, false, "Float"}}},
        {"SGNode_Vector3fBreak", "Vector3f to Floats", "Vector3f to Floats", "Casts", 6, 0,
         {{"Vector3f", false, true, "Vector3f"}, {"X", false, false, "Float"}, {"Y", false, false, "Float"},
          {"Z", false, false, "Float"}}},
        {"SGNode_Vector3fMake", "Floats to Vector3f", "Floats to Vector3f", "Casts", 6, 0,
         {{"X", false, true, "Float"}, {"Y", false, true, "Float"}, {"Z", false, true, "Float"},
          {"Vector3f", false, false, "Vector3f"}}},
        {"PrintString", "Print String", "Print String", "Logging", 6, 0, {In, Out, {"String", false, true, "String"}}},
        {"Print Position List", "Print Position List", "Print Position List", "Logging", 6, 0,
         {In, Out, {"PosList", false, true, "Vec3fList"}}},
        {"EqualTo", "Equal to", "==", "Logic", 6, 2048,
         {{"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Boolean"}}},
        {"And", "AND", "&&", "Logic", 6, 2048,
         {{"A", false, true, "Boolean"}, {"B", false, true, "Boolean"}, {"Result", false, false, "Boolean"}}},
        {"EqualVector3f", "Equal Vector3f", "==V3f", "Logic", 6, 2048,
         {{"A", false, true, "Vector3f"}, {"B", false, true, "Vector3f"}, {"Result", false, false, "Boolean"}}},
        {"SGNode_Branch", "Branch", "Branch", "Flow Control", 4, 0,
         {In, {"True", true, false, ""}, {"False", true, false, ""}, {"Condition", false, true, "Boolean"}}},
        {"SGNode_While", "While", "While", "Flow Control", 4, 0,
         {In, {"Loop Body", true, false, ""}, {"Completed", true, false, ""}, {"Condition", false, true, "Boolean"}}},
        {"SGNode_IndexedFor", "For loop", "For loop", "Flow Control", 4, 0,
         {In, {"Loop Body", true, false, ""}, {"Current Index", false, false, "Integer"}, {"Completed", true, false, ""},
          {"First Index", false, true, "Integer"}, {"Last Index", false, true, "Integer"}}},
        {"SGNode_Sequence", "Sequence", "Sequence", "Flow Control", 4, 64,
         {In, {"Then 0", true, false, ""}, {"Then 1", true, false, ""}}},
        {"SGNode_Switch", "Switch", "Switch", "Flow Control", 4, 64,
         {In, {"Default case", true, false, ""}, {"SwitchOn", false, true, "Integer"}}},
        {"CancelLatentThread", "Cancel Latent Thread", "Cancel Latent Thread", "Flow Control", 4, 8,
         {In, Out, {"Handle", false, true, "Latent Handle"}}},
        // Latent and list nodes.
        {"SGNode_Timer", "Timer", "Timer", "Time", 6, 4,
         {In, {"Time", false, true, "Float"}, {"Repeat", false, true, "Boolean"}, Out,
          {"Handle", false, false, "Latent Handle"}, {"On Timer", true, false, ""}}},
        {"PlaySoundAndWait", "Play Sound and Wait", "Play Sound and Wait", "Sound", 6, 4,
         {In, Out, {"Handle", false, false, "Latent Handle"}, {"On Sound Finished", true, false, ""}}},
        {"GetListItemBool", "Get Bool from list", "Get Bool from list", "Lists", 6, 0,
         {{"Bool List", false, true, "CharList"}, {"Index", false, true, "Integer"}, {"List item", false, false, "Boolean"}}},
        {"GetListItemInt", "Get Int from list", "Get Int from list", "Lists", 6, 0,
         {{"Int List", false, true, "IntList"}, {"Index", false, true, "Integer"}, {"List item", false, false, "Integer"}}},
        {"GetListItemChar", "Get Char from list", "Get Char from list", "Lists", 6, 0,
         {{"Char List", false, true, "CharList"}, {"Index", false, true, "Integer"}, {"List item", false, false, "Character"}}},
        {"GetListItemFloat", "Get Float from list", "Get Float from list", "Lists", 6, 0,
         {{"Float List", false, true, "FloatList"}, {"Index", false, true, "Integer"}, {"List item", false, false, "Float"}}},
        {"GetListItemVec2f", "Get Vec2f from list", "Get Vec2f from list", "Lists", 6, 0,
         {{"Vec2f List", false, true, "Vec2fList"}, {"Index", false, true, "Integer"}, {"List item", false, false, "Vector2f"}}},
        {"GetListItemVec3f", "Get Vec3f from list", "Get Vec3f from list", "Lists", 6, 0,
         {{"Vec3f List", false, true, "Vec3fList"}, {"Index", false, true, "Integer"}, {"List item", false, false, "Vector3f"}}},
        {"GetListItemMatrix4x4f", "Get Matrix4x4f from list", "Get Matrix4x4f from list", "Lists", 6, 0,
         {{"Matrix4x4f List", false, true, "Matrix4x4fList"}, {"Index", false, true, "Integer"}, {"List item", false, false, "Matrix4x4f"}}},
        {"GetListItemString", "Get String from list", "Get String from list", "Lists", 6, 0,
         {{"String List", false, true, "StringList"}, {"Index", false, true, "Integer"}, {"List item", false, false, "String"}}},
        {"GetFloatListSize", "Get Float List Size", "Get Float List Size", "Lists", 6, 0,
         {{"Float list", false, true, "FloatList"}, {"List size", false, false, "Integer"}, {"Last index", false, false, "Integer"}}},
        {"GetIntListSize", "Get Int List Size", "Get Int List Size", "Lists", 6, 0,
         {{"Int list", false, true, "IntList"}, {"List size", false, false, "Integer"}, {"Last index", false, false, "Integer"}}},
        {"GetStringListSize", "Get String List Size", "Get String List Size", "Lists", 6, 0,
         {{"String list", false, true, "StringList"}, {"List size", false, false, "Integer"}, {"Last index", false, false, "Integer"}}},
        {"GetVec3fListSize", "Get Vec3f List Size", "Get Vec3f List Size", "Lists", 6, 0,
         {{"Vec3fList", false, true, "Vec3fList"}, {"List size", false, false, "Integer"}, {"Last index", false, false, "Integer"}}},
        {"GetMatrix4x4fListSize", "Get Matrix4x4f List Size", "Get Matrix4x4f List Size", "Lists", 6, 0,
         {{"Matrix4x4f list", false, true, "Matrix4x4fList"}, {"List size", false, false, "Integer"}, {"Last index", false, false, "Integer"}}},
        {"SGNode_InternalVec3fList", "Internal Vec3f List", "Internal Vec3f List", "Lists", 6, 0,
         {In, {"Add to list", true, true, ""}, {"Clear list", true, true, ""}, Out, {"Add this", false, true, "Vector3f"},
          {"Get list", false, false, "Vec3fList"}}},
        {"SGNode_InternalMatrix4x4fList", "Internal Matrix4x4f List", "Internal Matrix4x4f List", "Lists", 6, 0,
         {In, {"Add to list", true, true, ""}, {"Clear list", true, true, ""}, Out, {"Add this", false, true, "Matrix4x4f"},
          {"Get list", false, false, "Matrix4x4fList"}}},
        {"SGNode_InternalColorCurveList", "Internal Color Curve List", "Internal Color Curve List", "Lists", 6, 0,
         {In, {"Add to list", true, true, ""}, {"Clear list", true, true, ""}, Out, {"Add this", false, true, "ColorCurve"},
          {"Get list", false, false, "ColorCurveList"}}},
        {"SGNode_InternalSizeCurveList", "Internal Size Curve List", "Internal Size Curve List", "Lists", 6, 0,
         {In, {"Add to list", true, true, ""}, {"Clear list", true, true, ""}, Out, {"Add this", false, true, "SizeCurve"},
          {"Get list", false, false, "SizeCurveList"}}},
        {"SGNode_InternalVelocitySpeedCurveList", "Internal Velocity Speed Curve List", "Internal Velocity Speed Curve List", "Lists", 6, 0,
         {In, {"Add to list", true, true, ""}, {"Clear list", true, true, ""}, Out, {"Add this", false, true, "VelocitySpeedCurve"},
          {"Get list", false, false, "VelocitySpeedCurveList"}}},
        {"SGNode_InternalVelocityDirectionCurveList", "Internal Velocity Direction Curve List", "Internal Velocity Direction Curve List", "Lists", 6, 0,
         {In, {"Add to list", true, true, ""}, {"Clear list", true, true, ""}, Out, {"Add this", false, true, "VelocityDirectionCurve"},
          {"Get list", false, false, "VelocityDirectionCurveList"}}},
        {"SGNode_InternalAngleRadCurveList", "Internal Angle Radian Curve List", "Internal Angle Radian Curve List", "Lists", 6, 0,
         {In, {"Add to list", true, true, ""}, {"Clear list", true, true, ""}, Out, {"Add this", false, true, "AngleRadCurve"},
          {"Get list", false, false, "AngleRadCurveList"}}},
        // Math and comparison nodes.
        {"SGNode_MathAdd", "Add", "+", "Math", 6, 0,
         {In, Out, {"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Float"}}},
        {"SGNode_MathAddInt", "AddInt", "+", "Math", 6, 8,
         {In, Out, {"A", false, true, "Integer"}, {"B", false, true, "Integer"}, {"Result", false, false, "Integer"}}},
        {"SGNode_MathAddVector3f", "AddVector3f", "AddVector3f", "Math", 6, 0,
         {In, Out, {"A", false, true, "Vector3f"}, {"B", false, true, "Vector3f"},
          {"Result", false, false, "Vector3f"}}},
        {"SGNode_MathSubtract", "Subtract", "Subtract", "Math", 6, 0,
         {In, Out, {"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Float"}}},
        {"SGNode_MathSubtractInt", "Subtract Int", "Subtract Int", "Math", 6, 0,
         {In, Out, {"A", false, true, "Integer"}, {"B", false, true, "Integer"}, {"Result", false, false, "Integer"}}},
        {"SGNode_MathMultiply", "Multiply", "Multiply", "Math", 6, 0,
         {In, Out, {"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Float"}}},
        {"SGNode_MathMultVec3f", "MultVec3f", "MultVec3f", "Math", 6, 0,
         {In, Out, {"A", false, true, "Vector3f"}, {"B", false, true, "Vector3f"},
          {"Result", false, false, "Vector3f"}}},
        {"SGNode_MathDivide", "Divide", "Divide", "Math", 6, 0,
         {In, Out, {"Numerator", false, true, "Float"}, {"Denominator", false, true, "Float"},
          {"Result", false, false, "Float"}}},
        {"SGNode_MathMax", "Max", "Max", "Math", 6, 0,
         {In, Out, {"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Float"}}},
        {"SGNode_MathMin", "Min", "Min", "Math", 6, 0,
         {In, Out, {"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Float"}}},
        {"SGNode_MathAbs", "Abs", "Abs", "Math", 6, 0,
         {In, Out, {"A", false, true, "Float"}, {"Result", false, false, "Float"}}},
        {"SGNode_MathSin", "Sin", "Sin", "Math", 6, 0,
         {In, Out, {"Angle (rad)", false, true, "Float"}, {"Sine", false, false, "Float"}}},
        {"SGNode_MathSinDeg", "SinDeg", "SinDeg", "Math", 6, 0,
         {In, Out, {"Angle (deg)", false, true, "Float"}, {"Sine", false, false, "Float"}}},
        {"SGNode_MathCos", "Cos", "Cos", "Math", 6, 0,
         {In, Out, {"Angle (rad)", false, true, "Float"}, {"Cos", false, false, "Float"}}},
        {"SGNode_MathCosDeg", "CosDeg", "CosDeg", "Math", 6, 0,
         {In, Out, {"Angle (deg)", false, true, "Float"}, {"Cos", false, false, "Float"}}},
        {"SGNode_MathAtan2", "Atan2", "Atan2", "Math", 6, 0,
         {In, Out, {"X", false, true, "Float"}, {"Y", false, true, "Float"},
          {"Angle (radians)", false, false, "Float"}}},
        {"SGNode_MathAtan2Deg", "Atan2Deg", "Atan2Deg", "Math", 6, 0,
         {In, Out, {"X", false, true, "Float"}, {"Y", false, true, "Float"},
          {"Angle (degrees)", false, false, "Float"}}},
        {"SGNode_LerpVector3f", "Lerp Vector3f", "Lerp Vector3f", "Math", 6, 0,
         {{"Start", false, true, "Vector3f"}, {"End", false, true, "Vector3f"}, {"Time", false, true, "Float"},
          {"Output", false, false, "Vector3f"}}},
        {"SGNode_LengthVector3f", "Length Vector3f", "Length Vector3f", "Math", 6, 0,
         {{"From", false, true, "Vector3f"}, {"To", false, true, "Vector3f"}, {"Length", false, false, "Float"}}},
        {"SGNode_LengthVector2f", "Length Vector2f", "Length Vector2f", "Math", 6, 0,
         {{"From", false, true, "Vector2f"}, {"To", false, true, "Vector2f"}, {"Length", false, false, "Float"}}},
        {"GreaterThan", "Greater Than", ">", "Logic", 6, 2048,
         {{"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Boolean"}}},
        {"GreaterOrEquals", "Greater or equals", ">=", "Logic", 6, 2048,
         {{"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Boolean"}}},
        {"LesserThan", "Lesser Than", "<", "Logic", 6, 2048,
         {{"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Boolean"}}},
        {"LesserOrEquals", "Lesser or equals", "<=", "Logic", 6, 2048,
         {{"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Boolean"}}},
        {"NotEqualTo", "Not equal to", "!=", "Logic", 6, 2048,
         {{"A", false, true, "Float"}, {"B", false, true, "Float"}, {"Result", false, false, "Boolean"}}},
        {"NotAnd", "Not And", "NAND", "Logic", 6, 2048,
         {{"A", false, true, "Boolean"}, {"B", false, true, "Boolean"}, {"Result", false, false, "Boolean"}}},
        {"OR", "OR", "OR", "Logic", 6, 2048,
         {{"A", false, true, "Boolean"}, {"B", false, true, "Boolean"}, {"Result", false, false, "Boolean"}}},
        {"XOR", "XOR", "XOR", "Logic", 6, 2048,
         {{"A", false, true, "Boolean"}, {"B", false, true, "Boolean"}, {"Result", false, false, "Boolean"}}},
        // Object, transform and interface nodes.
        {"GetOwner", "Get Owner Object", "Get Owner Object", "Objects", 6, 0, {{"Owner", false, false, "GameObject*"}}},
        {"GetOwnerTransform", "Get Owner Transform", "Get Owner Transform", "Objects", 6, 0,
         {{"Transform", false, false, "Transform*"}}},
        {"GetOwnerRotation", "Get Owner Rotation", "Get Owner Rotation", "Objects", 6, 0,
         {{"Rotation", false, false, "Vector3f"}, {"Forward", false, false, "Float"}, {"Up", false, false, "Float"},
          {"Right", false, false, "Float"}}},
        {"GetOwnerPosition", "Get Owner Position", "Get Owner Position", "Objects", 6, 0,
         {{"Position", false, false, "Vector3f"}}},
        {"DestroyObject", "Destroy Object", "Destroy Object", "Objects", 6, 0,
         {In, {"Object", false, true, "GameObject*"}, {"Done", true, false, ""}}},
        {"GetRotation", "Get Rotation", "Get Rotation", "Objects", 6, 0,
         {{"Object", false, true, "GameObject*"}, {"Rotation", false, false, "Vector3f"}, {"Forward", false, false, "Float"},
          {"Up", false, false, "Float"}, {"Right", false, false, "Float"}}},
        {"GetPosition", "Get Position", "Get Position", "Objects", 6, 0,
         {{"Object", false, true, "GameObject*"}, {"Position", false, false, "Vector3f"}}},
        {"GetTransformMatrix", "Get Transform Matrix", "Get Transform Matrix", "Objects", 6, 0,
         {{"Object", false, true, "GameObject*"}, {"Global", false, false, "Matrix4x4f"},
          {"Local", false, false, "Matrix4x4f"}}},
        {"GetTransformFromObject", "Get Transform From Object", "Get Transform From Object", "Objects", 6, 0,
         {{"Object", false, true, "GameObject*"}, {"Transform", false, false, "Transform*"}}},
        {"GetParentTransform", "Get Parent Transform", "Get Parent Transform", "Objects", 6, 0,
         {{"Child Object", false, true, "GameObject*"}, {"Parent transform", false, false, "Transform*"}}},
        {"SetParent", "Set Parent", "Set Parent", "Objects", 6, 0,
         {In, Out, {"Child Object", false, true, "GameObject*"}, {"Parent Object", false, true, "GameObject*"}}},
        {"GetObjectByTag", "Get Object by Tag", "Get Object by Tag", "Objects", 6, 0,
         {{"Tag", false, true, "String"}, {"Index", false, true, "Integer"}, {"Use index", false, true, "Boolean"},
          {"Object", false, false, "GameObject*"}}},
        {"SGNode_FadeInUIVisual", "Fade in UI visual", "Fade in UI visual", "UI", 6, 0,
         {In, Out, {"Visual", false, true, "String"}, {"Fade-in time", false, true, "Float"}}},
        {"SGNode_FadeOutUIVisual", "Fade out UI visual", "Fade out UI visual", "UI", 6, 0,
         {In, Out, {"Visual", false, true, "String"}, {"Fade-out time", false, true, "Float"}}},
        {"SetPosition", "Set Position", "Set Position", "Objects", 6, 0,
         {In, Out, {"Position", false, true, "Vector3f"}, {"Object", false, true, "GameObject*"},
          {"New Position", false, false, "Vector3f"}}},
        {"SetRotation", "Set Rotation", "Set Rotation", "Objects", 6, 0,
         {In, Out, {"Rotation", false, true, "Vector3f"}, {"Object", false, true, "GameObject*"},
          {"New Rotation", false, false, "Vector3f"}}},
        {"SetTransformMatrix", "Set Transform Matrix", "Set Transform Matrix", "Objects", 6, 0,
         {{"Set Global", true, true, ""}, {"Set Local", true, true, ""}, Out, {"Object", false, true, "GameObject*"},
          {"Matrix", false, true, "Matrix4x4f"}, {"Get Global", false, false, "Matrix4x4f"},
          {"Get Local", false, false, "Matrix4x4f"}}},
        // Movement nodes.
        {"MoveToPosition", "Move To Position", "Move To Position", "Movement", 6, 0,
         {{"Begin", true, true, ""}, {"Tick", true, true, ""}, {"On begin", true, false, ""},
          {"While moving", true, false, ""}, {"Arrived", true, false, ""}, {"When inactive", true, false, ""},
          {"From", false, true, "Vector3f"}, {"To", false, true, "Vector3f"}, {"Absolute", false, true, "Boolean"},
          {"Duration", false, true, "Float"}, {"Tolerance", false, true, "Float"},
          {"Inactive after arrival", false, true, "Boolean"}, {"Current", false, false, "Vector3f"}}},
        {"MoveRigidbody", "Move Rigidbody", "Move Rigidbody", "Movement", 6, 0,
         {{"Begin", true, true, ""}, {"Tick", true, true, ""}, {"Abort", true, true, ""}, {"On begin", true, false, ""},
          {"While moving", true, false, ""}, {"Arrived", true, false, ""}, {"When inactive", true, false, ""},
          {"Object", false, true, "GameObject*"}, {"To", false, true, "Vector3f"}, {"Absolute", false, true, "Boolean"},
          {"Duration", false, true, "Float"}, {"Tolerance", false, true, "Float"},
          {"Inactive after arrival", false, true, "Boolean"}, {"Current", false, false, "Vector3f"}}},
        // Particle nodes.
        {"SGNode_SpawnVFX", "Spawn Burst VFX", "Spawn Burst VFX", "VFX", 6, 0,
         {In, {"Position", false, true, "Vector3f"}, {"VFX Name", false, true, "String"}, {"Owner", false, false, "GameObject*"},
          {"In Progress", true, false, ""}, {"Done", true, false, ""}}},
        {"SGNode_AddVFXToObject", "Add VFX to Object", "Add VFX to Object", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"VFX Name", false, true, "String"}, Out}},
        {"SGNode_ChangeBasicEmitterSettings", "Change Basic Emitter Settings", "Change Basic Emitter Settings", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"VFX Name", false, true, "String"},
          {"Change Material", false, true, "Boolean"}, {"Material Name", false, true, "String"},
          {"Change Spawn Rate", false, true, "Boolean"}, {"Spawn Rate", false, true, "Float"},
          {"Change Life Time", false, true, "Boolean"}, {"LifeTime", false, true, "Vector2f"},
          {"Change Spawn Offset", false, true, "Boolean"}, {"Spawn Offset Min", false, true, "Vector3f"},
          {"Spawn Offset Max", false, true, "Vector3f"}, Out}},
        {"SGNode_ReplaceColorCurve", "Replace Color Curve", "Replace Color Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New Color Curve List", false, true, "ColorCurveList"}, Out}},
        {"SGNode_AddToColorCurve", "Add To Color Curve", "Add To Color Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New Color Curve", false, true, "ColorCurve"}, Out}},
        {"SGNode_ReplaceSizeCurve", "Replace Size Curve", "Replace Size Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New Size Curve List", false, true, "SizeCurveList"}, Out}},
        {"SGNode_AddToSizeCurve", "Add To Size Curve", "Add To Size Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New Size Curve", false, true, "SizeCurve"}, Out}},
        {"SGNode_ReplaceVelocitySpeedCurve", "Replace Velocity Speed Curve", "Replace Velocity Speed Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New VelocitySpeed Curve List", false, true, "VelocitySpeedCurveList"}, Out}},
        {"SGNode_AddToVelocitySpeedCurve", "Add To VelocitySpeed Curve", "Add To VelocitySpeed Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New VelocitySpeed Curve", false, true, "VelocitySpeedCurve"}, Out}},
        {"SGNode_ReplaceVelocityDirectionCurve", "Replace Velocity Direction Curve", "Replace Velocity Direction Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New Velocity Direction Curve List", false, true, "VelocityDirectionCurveList"}, Out}},
        {"SGNode_AddToVelocityDirectionCurve", "Add To Velocity Direction Curve", "Add To Velocity Direction Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New Velocity Direction Curve", false, true, "VelocityDirectionCurve"}, Out}},
        {"SGNode_ReplaceAngleRadCurve", "Replace AngleRad Curve", "Replace AngleRad Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New AngleRad Curve List", false, true, "AngleRadCurveList"}, Out}},
        {"SGNode_AddToAngleRadCurve", "Add To AngleRad Curve", "Add To AngleRad Curve", "VFX", 6, 0,
         {In, {"Owner", false, true, "GameObject*"}, {"Emitter Name", false, true, "String"}, {"New Angle Radian Curve", false, true, "AngleRadCurve"}, Out}},
    };
    ScriptGraphSchema& schema = NodesTest::Schema();
    ScriptGraph graph;
    for (const ClassRow& row : rows)
    {
        SCOPED_TRACE(row.mySerialisedName);
        const ScriptGraphTypeRecord* record = schema.FindTypeRecord(row.mySerialisedName);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Demangle(record->myType.name()), ScriptNodeClassTable::ClassNameFor(row.mySerialisedName));
        ScriptGraphNode* node = graph.CreateNode(record->myType);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetDisplayName(), row.myDisplayName);
        EXPECT_EQ(node->GetTitle(), row.myTitle);
        EXPECT_EQ(node->GetCategory(), row.myCategory);
        EXPECT_EQ(node->GetNodeKind(), row.myKind);
        EXPECT_EQ(node->GetFlags(), row.myFlags);
        const std::vector<ScriptGraphPin*> pins = node->GetPinsInOrder();
        ASSERT_EQ(pins.size(), row.myPins.size());
        for (std::size_t i = 0; i < pins.size(); ++i)
        {
            SCOPED_TRACE(row.myPins[i].myName);
            EXPECT_EQ(pins[i]->GetName(), row.myPins[i].myName);
            EXPECT_EQ(pins[i]->IsExec(), row.myPins[i].myIsExec);
            EXPECT_EQ(pins[i]->IsInput(), row.myPins[i].myIsInput);
            if (!row.myPins[i].myIsExec)
            {
                EXPECT_EQ(pins[i]->GetValueType().myName, row.myPins[i].myType);
            }
        }
    }
}

TEST(NodeRegistrationTest, LibraryClassesAreRegisteredInTheTableOrder)
{
    const ScriptGraphSchema& schema = NodesTest::Schema();
    std::vector<std::string_view> registered;
    for (std::size_t i = 0; i < schema.GetTypeRecordCount(); ++i)
    {
        const ScriptGraphTypeRecord& record = schema.GetTypeRecordAt(i);
        // Node classes are the records that cannot be copied.
        if (const auto index = ScriptNodeClassTable::IndexOf(record.myName); index && record.myCopy == nullptr)
            registered.push_back(ScriptNodeClassTable::Names[*index]);
    }
    std::vector<std::string_view> inTableOrder;
    for (const std::string_view name : ScriptNodeClassTable::Names)
        if (std::find(registered.begin(), registered.end(), name) != registered.end())
            inTableOrder.push_back(name);
    EXPECT_EQ(registered, inTableOrder);
    // The runtime's two and the library's 108.
    EXPECT_EQ(registered.size(), 2U + 108U);
}
