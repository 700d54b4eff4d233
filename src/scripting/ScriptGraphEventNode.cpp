/*
 * The entry-point base can give its node the exec output "Output", and its evaluation always
 * continues through that pin. Arguments are merged into the node's own map, where each name is
 * created with the type of the first value given for it.
 */
#include "scripting/ScriptGraphEventNode.h"

#include "foundation/Assert.h"

ScriptGraphEventNode::ScriptGraphEventNode(bool aAddOutputPin)
{
    if (aAddOutputPin)
        CreateExecPin("Output", PinDirection::Output, 0);
}

void ScriptGraphEventNode::Evaluate(NodeResult& aResult)
{
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}

void ScriptGraphEventNode::SetArguments(const ScriptGraphArguments& someArguments)
{
    for (const auto& [name, value] : someArguments)
    {
        auto stored = myArguments.find(name);
        if (stored == myArguments.end())
            stored = myArguments.emplace(name, PinValue::CreateOfType(value.GetType())).first;
        [[maybe_unused]] const bool copied = value.CopyValueTo(stored->second);
        VIMO_ASSERT(copied, "an event argument keeps the type of its first value");
    }
}
