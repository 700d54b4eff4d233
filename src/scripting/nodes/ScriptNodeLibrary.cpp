#include "scripting/nodes/ScriptNodeLibrary.h"

#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/BeginEventNode.h"
#include "scripting/nodes/InitializeGraphNode.h"
#include "scripting/nodes/LeverPull.h"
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

namespace
{
template <typename T>
bool Install(const char* aName)
{
    return ScriptGraphSchema::SetNodeRegistrar(aName, ScriptGraphSchema::MakeNodeRegistrar<T>());
}
} // namespace

bool ScriptNodeLibrary::InstallRegistrars()
{
    bool ok = true;
    ok &= Install<BeginEventNode>("BeginEventNode");
    ok &= Install<InitializeGraphNode>("InitializeGraphNode");
    ok &= Install<LeverPull>("LeverPull");
    ok &= Install<ResetEventNode>("ResetEventNode");
    ok &= Install<SGNode_BeginObject>("SGNode_BeginObject");
    ok &= Install<SGNode_TriggerInteraction>("SGNode_TriggerInteraction");
    ok &= Install<SGNode_TriggerPickup>("SGNode_TriggerPickup");
    ok &= Install<TickEventNode>("TickEventNode");
    ok &= Install<SGNode_BoolToString>("BoolToString");
    ok &= Install<SGNode_FloatToString>("FloatToString");
    ok &= Install<SGNode_IntToFloat>("IntToFloat");
    ok &= Install<SGNode_IntToString>("IntToString");
    ok &= Install<SGNode_Vector3fToString>("Vector3fToString");
    ok &= Install<SGNode_Vector3fBreak>("SGNode_Vector3fBreak");
    ok &= Install<SGNode_Vector3fMake>("SGNode_Vector3fMake");
    ok &= Install<SGNode_And>("And");
    ok &= Install<SGNode_EqualTo>("EqualTo");
    ok &= Install<SGNode_EqualVector3f>("EqualVector3f");
    ok &= Install<SGNode_PrintString>("PrintString");
    ok &= Install<SGNode_PrintPosList>("Print Position List");
    ok &= Install<SGNode_Branch>("SGNode_Branch");
    ok &= Install<SGNode_While>("SGNode_While");
    ok &= Install<SGNode_IndexedFor>("SGNode_IndexedFor");
    ok &= Install<SGNode_Sequence>("SGNode_Sequence");
    ok &= Install<SGNode_Switch>("SGNode_Switch");
    ok &= Install<SGNode_CancelLatentThread>("CancelLatentThread");
    return ok;
}
