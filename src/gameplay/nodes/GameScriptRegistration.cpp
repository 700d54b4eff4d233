/*
 * Adds the game's enumeration pin types and node classes to a script graph schema. Each
 * enumeration is registered under one name both as a pin type, read and written through the
 * fixed-size value codec, and as a graph-writer enumeration whose value names come from its name
 * table. The node classes are then registered under their own class names. The pin types go first
 * because the nodes' pins are typed with these enumerations.
 */
#include "gameplay/nodes/GameScriptRegistration.h"

#include "foundation/EasingType.h"
#include "foundation/EntityStateType.h"
#include "foundation/FocusType.h"
#include "foundation/Vector.h"
#include "foundation/WaypointType.h"
#include "gameplay/nodes/SGNode_ChangeEntityState.h"
#include "gameplay/nodes/SGNode_GetWaypoint.h"
#include "gameplay/nodes/SGNode_QueueCameraSequence.h"
#include "gameplay/nodes/SGNode_ResetLever.h"
#include "gameplay/nodes/SGNode_ResetMovingPlatform.h"
#include "gameplay/nodes/SGNode_ResetObjectTransform.h"
#include "gameplay/nodes/SGNode_SetLeverState.h"
#include "gameplay/nodes/SGNode_SetLeverToggleState.h"
#include "gameplay/nodes/SGNode_StartCameraSequence.h"
#include "gameplay/nodes/SGNode_StartSeqToPos.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphWriter.h"
#include "scripting/ScriptValueCodec.h"

namespace
{
// The colour of the "Integer" pins.
const CommonUtilities::Vector4<float> EnumColor(0.0f, 246.0f, 140.0f, 255.0f);

// Graph sources name the values by the enumeration's own names.
template <typename T, typename NameTable>
void RegisterEnum(ScriptGraphSchema& aSchema, const char* aName, const NameTable& someNames)
{
    // The same string names the pin type in the schema and the enumeration in the writer, so the
    // two stay matched.
    aSchema.RegisterPinType<T>(aName, EnumColor, &ScriptValueCodec::FixedToBytes<T>,
                               &ScriptValueCodec::FixedFromBytes<T>, false, 0);
    ScriptGraphWriter::AddEnumerationType<T>(aName, someNames);
}
} // namespace

void RegisterGameEnumPinTypes(ScriptGraphSchema& aSchema)
{
    // Pins each enumeration's size, so a change to any underlying type stops the build here
    // instead of silently changing the fixed-size codec's width.
    static_assert(sizeof(WaypointType) == 4 && sizeof(EntityStateType) == 4 && sizeof(FocusType) == 4 &&
                  sizeof(EasingType) == 1);
    // Each name table must cover the enumeration's values, since graph sources name values by
    // these entries.
    RegisterEnum<WaypointType>(aSchema, "WaypointType", globalWaypointTypeNames);
    RegisterEnum<EntityStateType>(aSchema, "EntityStateType", globalEntityStateTypeNames);
    RegisterEnum<FocusType>(aSchema, "FocusType", globalFocusTypeNames);
    RegisterEnum<EasingType>(aSchema, "EasingType", globalEasingTypeNames);
}

void RegisterGameScriptGraphNodes(ScriptGraphSchema& aSchema)
{
    // Each registration key is the node's class name.
    aSchema.RegisterNodeType<SGNode_SetLeverState>("SGNode_SetLeverState");
    aSchema.RegisterNodeType<SGNode_ResetMovingPlatform>("SGNode_ResetMovingPlatform");
    aSchema.RegisterNodeType<SGNode_ResetLever>("SGNode_ResetLever");
    aSchema.RegisterNodeType<SGNode_ResetObjectTransform>("SGNode_ResetObjectTransform");
    aSchema.RegisterNodeType<SGNode_SetLeverToggleState>("SGNode_SetLeverToggleState");
    aSchema.RegisterNodeType<SGNode_GetWaypoint>("SGNode_GetWaypoint");
    aSchema.RegisterNodeType<SGNode_ChangeEntityState>("SGNode_ChangeEntityState");
    aSchema.RegisterNodeType<SGNode_StartCameraSequence>("SGNode_StartCameraSequence");
    aSchema.RegisterNodeType<SGNode_StartSeqToPos>("SGNode_StartSeqToPos");
    aSchema.RegisterNodeType<SGNode_QueueCameraSequence>("SGNode_QueueCameraSequence");
}
