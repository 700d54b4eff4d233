/*
 * Pairs each node class the library builds with its key in the script graph schema's class table,
 * by handing the schema a registrar made for that class. A small template builds and files one
 * registrar, and InstallRegistrars calls it once per class after the particle curve value types
 * are installed. The results are folded into one flag, so one unknown key or a too-late install
 * makes the result false while every other registrar is still filed.
 */
#include "scripting/nodes/ScriptNodeLibrary.h"

#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/BeginEventNode.h"
#include "scripting/nodes/InitializeGraphNode.h"
#include "scripting/nodes/LeverPull.h"
#include "scripting/nodes/ParticleCurveValueTypes.h"
#include "scripting/nodes/ResetEventNode.h"
#include "scripting/nodes/SGNode_And.h"
#include "scripting/nodes/SGNode_BeginObject.h"
#include "scripting/nodes/SGNode_BoolToString.h"
#include "scripting/nodes/SGNode_Branch.h"
#include "scripting/nodes/SGNode_CancelLatentThread.h"
#include "scripting/nodes/SGNode_EqualTo.h"
#include "scripting/nodes/SGNode_EqualVector3f.h"
#include "scripting/nodes/SGNode_FloatToString.h"
#include "scripting/nodes/SGNode_IndexedFor.h"
#include "scripting/nodes/SGNode_IntToFloat.h"
#include "scripting/nodes/SGNode_IntToString.h"
#include "scripting/nodes/SGNode_PrintPosList.h"
#include "scripting/nodes/SGNode_PrintString.h"
#include "scripting/nodes/SGNode_Sequence.h"
#include "scripting/nodes/SGNode_Switch.h"
#include "scripting/nodes/SGNode_TriggerInteraction.h"
#include "scripting/nodes/SGNode_TriggerPickup.h"
#include "scripting/nodes/SGNode_Vector3fBreak.h"
#include "scripting/nodes/SGNode_Vector3fMake.h"
#include "scripting/nodes/SGNode_Vector3fToString.h"
#include "scripting/nodes/SGNode_While.h"
#include "scripting/nodes/TickEventNode.h"

// Latent and list nodes.
#include "scripting/nodes/SGNode_GetFloatListSize.h"
#include "scripting/nodes/SGNode_GetIntListSize.h"
#include "scripting/nodes/SGNode_GetListItemBool.h"
#include "scripting/nodes/SGNode_GetListItemChar.h"
#include "scripting/nodes/SGNode_GetListItemFloat.h"
#include "scripting/nodes/SGNode_GetListItemInt.h"
#include "scripting/nodes/SGNode_GetListItemMatrix4x4f.h"
#include "scripting/nodes/SGNode_GetListItemString.h"
#include "scripting/nodes/SGNode_GetListItemVec2f.h"
#include "scripting/nodes/SGNode_GetListItemVec3f.h"
#include "scripting/nodes/SGNode_GetMatrix4x4fListSize.h"
#include "scripting/nodes/SGNode_GetStringListSize.h"
#include "scripting/nodes/SGNode_GetVec3fListSize.h"
#include "scripting/nodes/SGNode_InternalAngleRadCurveList.h"
#include "scripting/nodes/SGNode_InternalColorCurveList.h"
#include "scripting/nodes/SGNode_InternalMatrix4x4fList.h"
#include "scripting/nodes/SGNode_InternalSizeCurveList.h"
#include "scripting/nodes/SGNode_InternalVec3fList.h"
#include "scripting/nodes/SGNode_InternalVelocityDirectionCurveList.h"
#include "scripting/nodes/SGNode_InternalVelocitySpeedCurveList.h"
#include "scripting/nodes/SGNode_PlaySoundAndWait.h"
#include "scripting/nodes/SGNode_Timer.h"

// Math and comparison nodes.
#include "scripting/nodes/SGNode_GreaterOrEquals.h"
#include "scripting/nodes/SGNode_GreaterThan.h"
#include "scripting/nodes/SGNode_LengthVector2f.h"
#include "scripting/nodes/SGNode_LengthVector3f.h"
#include "scripting/nodes/SGNode_LerpVector3f.h"
#include "scripting/nodes/SGNode_LesserOrEquals.h"
#include "scripting/nodes/SGNode_LesserThan.h"
#include "scripting/nodes/SGNode_MathAbs.h"
#include "scripting/nodes/SGNode_MathAdd.h"
#include "scripting/nodes/SGNode_MathAddInt.h"
#include "scripting/nodes/SGNode_MathAddVector3f.h"
#include "scripting/nodes/SGNode_MathAtan2.h"
#include "scripting/nodes/SGNode_MathAtan2Deg.h"
#include "scripting/nodes/SGNode_MathCos.h"
#include "scripting/nodes/SGNode_MathCosDeg.h"
#include "scripting/nodes/SGNode_MathDivide.h"
#include "scripting/nodes/SGNode_MathMax.h"
#include "scripting/nodes/SGNode_MathMin.h"
#include "scripting/nodes/SGNode_MathMultVec3f.h"
#include "scripting/nodes/SGNode_MathMultiply.h"
#include "scripting/nodes/SGNode_MathSin.h"
#include "scripting/nodes/SGNode_MathSinDeg.h"
#include "scripting/nodes/SGNode_MathSubtract.h"
#include "scripting/nodes/SGNode_MathSubtractInt.h"
#include "scripting/nodes/SGNode_NotAnd.h"
#include "scripting/nodes/SGNode_NotEqualTo.h"
#include "scripting/nodes/SGNode_OR.h"
#include "scripting/nodes/SGNode_XOR.h"

// Object, transform and interface nodes.
#include "scripting/nodes/SGNode_DestroyObject.h"
#include "scripting/nodes/SGNode_FadeInUIVisual.h"
#include "scripting/nodes/SGNode_FadeOutUIVisual.h"
#include "scripting/nodes/SGNode_GetObjectByTag.h"
#include "scripting/nodes/SGNode_GetOwnerObject.h"
#include "scripting/nodes/SGNode_GetOwnerPosition.h"
#include "scripting/nodes/SGNode_GetOwnerRotation.h"
#include "scripting/nodes/SGNode_GetOwnerTransform.h"
#include "scripting/nodes/SGNode_GetParentTransform.h"
#include "scripting/nodes/SGNode_GetPosition.h"
#include "scripting/nodes/SGNode_GetRotation.h"
#include "scripting/nodes/SGNode_GetTransformFromObject.h"
#include "scripting/nodes/SGNode_GetTransformMatrix.h"
#include "scripting/nodes/SGNode_SetParent.h"
#include "scripting/nodes/SGNode_SetPosition.h"
#include "scripting/nodes/SGNode_SetRotation.h"
#include "scripting/nodes/SGNode_SetTransformMatrix.h"

// Movement nodes.
#include "scripting/nodes/SGNode_MoveRigidbody.h"
#include "scripting/nodes/SGNode_MoveToPosition.h"

// Particle nodes.
#include "scripting/nodes/SGNode_AddToAngleRadCurve.h"
#include "scripting/nodes/SGNode_AddToColorCurve.h"
#include "scripting/nodes/SGNode_AddToSizeCurve.h"
#include "scripting/nodes/SGNode_AddToVelocityDirectionCurve.h"
#include "scripting/nodes/SGNode_AddToVelocitySpeedCurve.h"
#include "scripting/nodes/SGNode_AddVFXToObject.h"
#include "scripting/nodes/SGNode_ChangeBasicEmitterSettings.h"
#include "scripting/nodes/SGNode_ReplaceAngleRadCurve.h"
#include "scripting/nodes/SGNode_ReplaceColorCurve.h"
#include "scripting/nodes/SGNode_ReplaceSizeCurve.h"
#include "scripting/nodes/SGNode_ReplaceVelocityDirectionCurve.h"
#include "scripting/nodes/SGNode_ReplaceVelocitySpeedCurve.h"
#include "scripting/nodes/SGNode_SpawnVFX.h"

namespace
{
// Lets each line below name the class once as T and its key once as aName. MakeNodeRegistrar<T>
// builds the schema's registrar for that class, and SetNodeRegistrar's flag is passed straight
// back, so a rejected key counts against InstallRegistrars.
template <typename T>
bool Install(const char* aName)
{
    return ScriptGraphSchema::SetNodeRegistrar(aName, ScriptGraphSchema::MakeNodeRegistrar<T>());
}
} // namespace

// Uses &= rather than && so that one failure skips nothing: every Install call runs, and ok ends
// false if any of them, or the curve type install, returned false. For example, if only "XOR" were
// missing from the table, all other registrars would be filed and the function would still return
// false.
bool ScriptNodeLibrary::InstallRegistrars()
{
    // The curve nodes' value types first: a node class's pins need their types.
    bool ok = ParticleCurveValueTypes::Install();
    // The entry and trigger nodes, BeginEventNode through TickEventNode, are filed under their own
    // class names, so for these eight the key and the type read alike.
    ok &= Install<BeginEventNode>("BeginEventNode");
    ok &= Install<InitializeGraphNode>("InitializeGraphNode");
    ok &= Install<LeverPull>("LeverPull");
    ok &= Install<ResetEventNode>("ResetEventNode");
    ok &= Install<SGNode_BeginObject>("SGNode_BeginObject");
    ok &= Install<SGNode_TriggerInteraction>("SGNode_TriggerInteraction");
    ok &= Install<SGNode_TriggerPickup>("SGNode_TriggerPickup");
    ok &= Install<TickEventNode>("TickEventNode");
    // From here on, many keys drop the SGNode_ prefix. The string, not the class, must match the
    // schema's table. Renaming a class leaves its key alone, but changing a key needs the same
    // change in the table, or this install returns false.
    ok &= Install<SGNode_BoolToString>("BoolToString");
    ok &= Install<SGNode_FloatToString>("FloatToString");
    ok &= Install<SGNode_IntToFloat>("IntToFloat");
    ok &= Install<SGNode_IntToString>("IntToString");
    ok &= Install<SGNode_Vector3fToString>("Vector3fToString");
    // The Vector3f break and make nodes keep the prefix in their keys, unlike the conversions just
    // above.
    ok &= Install<SGNode_Vector3fBreak>("SGNode_Vector3fBreak");
    ok &= Install<SGNode_Vector3fMake>("SGNode_Vector3fMake");
    // The logic and comparison keys here are bare names such as "And" and "EqualTo".
    ok &= Install<SGNode_And>("And");
    ok &= Install<SGNode_EqualTo>("EqualTo");
    ok &= Install<SGNode_EqualVector3f>("EqualVector3f");
    ok &= Install<SGNode_PrintString>("PrintString");
    // This key has spaces in it and shares no spelling with its class, so it must be written
    // exactly as the table has it.
    ok &= Install<SGNode_PrintPosList>("Print Position List");
    // The flow control nodes Branch, While, IndexedFor, Sequence and Switch keep the SGNode_
    // prefix in their keys.
    ok &= Install<SGNode_Branch>("SGNode_Branch");
    ok &= Install<SGNode_While>("SGNode_While");
    ok &= Install<SGNode_IndexedFor>("SGNode_IndexedFor");
    ok &= Install<SGNode_Sequence>("SGNode_Sequence");
    ok &= Install<SGNode_Switch>("SGNode_Switch");
    // Filed without the prefix, unlike the flow control nodes above it.
    ok &= Install<SGNode_CancelLatentThread>("CancelLatentThread");

    // Latent and list nodes.
    ok &= Install<SGNode_Timer>("SGNode_Timer");
    // Filed without the prefix, although the Timer just before it keeps its prefix.
    ok &= Install<SGNode_PlaySoundAndWait>("PlaySoundAndWait");
    // There is one item getter per element type, each keyed by its class name without SGNode_.
    ok &= Install<SGNode_GetListItemBool>("GetListItemBool");
    ok &= Install<SGNode_GetListItemInt>("GetListItemInt");
    ok &= Install<SGNode_GetListItemChar>("GetListItemChar");
    ok &= Install<SGNode_GetListItemFloat>("GetListItemFloat");
    ok &= Install<SGNode_GetListItemVec2f>("GetListItemVec2f");
    ok &= Install<SGNode_GetListItemVec3f>("GetListItemVec3f");
    ok &= Install<SGNode_GetListItemMatrix4x4f>("GetListItemMatrix4x4f");
    ok &= Install<SGNode_GetListItemString>("GetListItemString");
    // Size nodes exist for only five element types (float, int, string, Vec3f and Matrix4x4f),
    // fewer than the eight item getters above.
    ok &= Install<SGNode_GetFloatListSize>("GetFloatListSize");
    ok &= Install<SGNode_GetIntListSize>("GetIntListSize");
    ok &= Install<SGNode_GetStringListSize>("GetStringListSize");
    ok &= Install<SGNode_GetVec3fListSize>("GetVec3fListSize");
    ok &= Install<SGNode_GetMatrix4x4fListSize>("GetMatrix4x4fListSize");
    // The internal list nodes keep their full class names as keys, as the particle nodes at the
    // end do.
    ok &= Install<SGNode_InternalVec3fList>("SGNode_InternalVec3fList");
    ok &= Install<SGNode_InternalMatrix4x4fList>("SGNode_InternalMatrix4x4fList");
    ok &= Install<SGNode_InternalColorCurveList>("SGNode_InternalColorCurveList");
    ok &= Install<SGNode_InternalSizeCurveList>("SGNode_InternalSizeCurveList");
    ok &= Install<SGNode_InternalVelocitySpeedCurveList>("SGNode_InternalVelocitySpeedCurveList");
    ok &= Install<SGNode_InternalVelocityDirectionCurveList>("SGNode_InternalVelocityDirectionCurveList");
    ok &= Install<SGNode_InternalAngleRadCurveList>("SGNode_InternalAngleRadCurveList");

    // Math and comparison nodes.
    ok &= Install<SGNode_MathAdd>("SGNode_MathAdd");
    // The arithmetic, trigonometry, lerp and length nodes keep the SGNode_ prefix. The comparison
    // and logic nodes after them do not.
    ok &= Install<SGNode_MathAddInt>("SGNode_MathAddInt");
    ok &= Install<SGNode_MathAddVector3f>("SGNode_MathAddVector3f");
    ok &= Install<SGNode_MathSubtract>("SGNode_MathSubtract");
    ok &= Install<SGNode_MathSubtractInt>("SGNode_MathSubtractInt");
    ok &= Install<SGNode_MathMultiply>("SGNode_MathMultiply");
    ok &= Install<SGNode_MathMultVec3f>("SGNode_MathMultVec3f");
    ok &= Install<SGNode_MathDivide>("SGNode_MathDivide");
    ok &= Install<SGNode_MathMax>("SGNode_MathMax");
    ok &= Install<SGNode_MathMin>("SGNode_MathMin");
    ok &= Install<SGNode_MathAbs>("SGNode_MathAbs");
    // Sin, Cos and Atan2 each have a separate Deg class, filed under its own key right after the
    // plain one.
    ok &= Install<SGNode_MathSin>("SGNode_MathSin");
    ok &= Install<SGNode_MathSinDeg>("SGNode_MathSinDeg");
    ok &= Install<SGNode_MathCos>("SGNode_MathCos");
    ok &= Install<SGNode_MathCosDeg>("SGNode_MathCosDeg");
    ok &= Install<SGNode_MathAtan2>("SGNode_MathAtan2");
    ok &= Install<SGNode_MathAtan2Deg>("SGNode_MathAtan2Deg");
    ok &= Install<SGNode_LerpVector3f>("SGNode_LerpVector3f");
    ok &= Install<SGNode_LengthVector3f>("SGNode_LengthVector3f");
    ok &= Install<SGNode_LengthVector2f>("SGNode_LengthVector2f");
    // The comparison and logic keys are bare names, written exactly as given, including the
    // upper-case "OR" and "XOR".
    ok &= Install<SGNode_GreaterThan>("GreaterThan");
    ok &= Install<SGNode_GreaterOrEquals>("GreaterOrEquals");
    ok &= Install<SGNode_LesserThan>("LesserThan");
    ok &= Install<SGNode_LesserOrEquals>("LesserOrEquals");
    ok &= Install<SGNode_NotEqualTo>("NotEqualTo");
    ok &= Install<SGNode_NotAnd>("NotAnd");
    ok &= Install<SGNode_OR>("OR");
    ok &= Install<SGNode_XOR>("XOR");

    // Object, transform and interface nodes.
    ok &= Install<SGNode_GetOwnerObject>("GetOwner");
    // The owner getter just above is keyed "GetOwner" rather than after its class. The other
    // getters and setters here use their class names without the prefix.
    ok &= Install<SGNode_GetOwnerTransform>("GetOwnerTransform");
    ok &= Install<SGNode_GetOwnerRotation>("GetOwnerRotation");
    ok &= Install<SGNode_GetOwnerPosition>("GetOwnerPosition");
    ok &= Install<SGNode_DestroyObject>("DestroyObject");
    ok &= Install<SGNode_GetRotation>("GetRotation");
    ok &= Install<SGNode_GetPosition>("GetPosition");
    ok &= Install<SGNode_GetTransformMatrix>("GetTransformMatrix");
    ok &= Install<SGNode_GetTransformFromObject>("GetTransformFromObject");
    ok &= Install<SGNode_GetParentTransform>("GetParentTransform");
    ok &= Install<SGNode_SetRotation>("SetRotation");
    ok &= Install<SGNode_SetPosition>("SetPosition");
    ok &= Install<SGNode_SetTransformMatrix>("SetTransformMatrix");
    ok &= Install<SGNode_SetParent>("SetParent");
    ok &= Install<SGNode_GetObjectByTag>("GetObjectByTag");
    // The two UI fade nodes keep the prefix, unlike the transform nodes above.
    ok &= Install<SGNode_FadeInUIVisual>("SGNode_FadeInUIVisual");
    ok &= Install<SGNode_FadeOutUIVisual>("SGNode_FadeOutUIVisual");

    // Movement nodes.
    ok &= Install<SGNode_MoveToPosition>("MoveToPosition");
    // Both movement nodes are filed without the prefix.
    ok &= Install<SGNode_MoveRigidbody>("MoveRigidbody");

    // Particle nodes.
    ok &= Install<SGNode_SpawnVFX>("SGNode_SpawnVFX");
    // Every particle node keeps its full class name. Each curve kind (color, size, velocity speed,
    // velocity direction, angle) has a Replace and an AddTo node, installed as a pair.
    ok &= Install<SGNode_AddVFXToObject>("SGNode_AddVFXToObject");
    ok &= Install<SGNode_ChangeBasicEmitterSettings>("SGNode_ChangeBasicEmitterSettings");
    ok &= Install<SGNode_ReplaceColorCurve>("SGNode_ReplaceColorCurve");
    ok &= Install<SGNode_AddToColorCurve>("SGNode_AddToColorCurve");
    ok &= Install<SGNode_ReplaceSizeCurve>("SGNode_ReplaceSizeCurve");
    ok &= Install<SGNode_AddToSizeCurve>("SGNode_AddToSizeCurve");
    ok &= Install<SGNode_ReplaceVelocitySpeedCurve>("SGNode_ReplaceVelocitySpeedCurve");
    ok &= Install<SGNode_AddToVelocitySpeedCurve>("SGNode_AddToVelocitySpeedCurve");
    ok &= Install<SGNode_ReplaceVelocityDirectionCurve>("SGNode_ReplaceVelocityDirectionCurve");
    ok &= Install<SGNode_AddToVelocityDirectionCurve>("SGNode_AddToVelocityDirectionCurve");
    ok &= Install<SGNode_ReplaceAngleRadCurve>("SGNode_ReplaceAngleRadCurve");
    ok &= Install<SGNode_AddToAngleRadCurve>("SGNode_AddToAngleRadCurve");
    // False if any install above failed; every registrar that could be filed is already in place.
    return ok;
}
