#include "ScriptTestNodes.h"

#include <cstddef>
#include <mutex>

namespace
{
// Installed before main, as the game installs the node library before its first Get.
[[maybe_unused]] const bool locRegistrarsInstalled =
    ScriptGraphSchema::SetNodeRegistrar("SGNode_Branch", ScriptGraphSchema::MakeNodeRegistrar<SGNode_Branch>()) &&
    ScriptGraphSchema::SetNodeRegistrar("And", ScriptGraphSchema::MakeNodeRegistrar<SGNode_And>());
} // namespace

namespace ScriptTest
{
ScriptGraphSchema& Schema()
{
    ScriptGraphSchema& schema = ScriptGraphSchema::Get(false);
    static std::once_flag registered;
    std::call_once(registered, [&schema] {
        schema.RegisterNodeType<ExecNode>("Test_Exec");
        schema.RegisterNodeType<AddNode>("Test_Add");
        schema.RegisterNodeType<LatentNode>("Test_Latent");
        schema.RegisterNodeType<DynamicNode>("Test_Dynamic");
        schema.RegisterNodeType<NamingDynamicNode>("Test_NamingDynamic");
        schema.RegisterNodeType<ThrowingNode>("Test_Throwing");
    });
    return schema;
}

ExecNode::ExecNode()
{
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Out", PinDirection::Output);
    CreateDataPin("Count", typeid(std::int32_t), PinDirection::Input);
    CreateDataPin("Ratio", typeid(float), PinDirection::Input);
    CreateDataPin("Result", typeid(std::int32_t), PinDirection::Output);
}

void ExecNode::Evaluate(NodeResult& aResult)
{
    ContinueThrough(aResult, "Out", NodeResult::Status::Finished);
}

AddNode::AddNode()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(float), PinDirection::Input);
    CreateDataPin("B", typeid(float), PinDirection::Input);
    CreateDataPin("Sum", typeid(float), PinDirection::Output);
}

void AddNode::Evaluate(NodeResult& aResult)
{
    ++myEvaluations;
    const ScriptGraphPin* a = GetPinData("A");
    const ScriptGraphPin* b = GetPinData("B");
    if (myFail || a == nullptr || b == nullptr)
    {
        ReportError(aResult, "Could not set result!");
        return;
    }
    *GetPinByName("Sum").GetValue().Get<float>() = *a->GetValue().Get<float>() + *b->GetValue().Get<float>();
    MakeFinishedResult(aResult);
}

LatentNode::LatentNode()
{
    AddFlags(FlagLatent);
    CreateExecPin("In", PinDirection::Input);
    CreateExecPin("Started", PinDirection::Output);
    CreateExecPin("Completed", PinDirection::Output);
    CreateDataPin("Handle", typeid(ScriptGraphLatentHandle), PinDirection::Output);
}

DynamicNode::DynamicNode()
{
    AddFlags(FlagDynamicDataInputs | FlagDynamicDataInputsCompanion | FlagDynamicDataOutputs | FlagDynamicExecInputs |
             FlagDynamicExecOutputs | FlagDynamicExecOutputsCompanion);
    CreateExecPin("In", PinDirection::Input);
}

NamingDynamicNode::NamingDynamicNode()
{
    AddFlags(FlagDynamicDataInputs | FlagDynamicDataInputsCompanion);
    CreateDataPin("Selection", typeid(std::int32_t), PinDirection::Input);
}

void NamingDynamicNode::OnDynamicPinAdded(ScriptGraphPin& aPin)
{
    RenamePin(aPin.GetId(), "Case " + std::to_string(myCount++));
}

void NamingDynamicNode::OnDynamicPinRemoved(ScriptGraphPin& aPin)
{
    myRemoved += aPin.GetName() + ";";
}

ThrowingNode::ThrowingNode()
{
    CreateDataPin("Text", typeid(std::string), PinDirection::Input);
    if (ourThrow)
        throw std::runtime_error("throwing node constructed");
}
} // namespace ScriptTest

SGNode_Branch::SGNode_Branch()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateDataPin("Condition", typeid(bool), PinDirection::Input);
    CreateExecPin("True", PinDirection::Output);
    CreateExecPin("False", PinDirection::Output);
}

SGNode_And::SGNode_And()
{
    AddFlags(FlagPure);
    CreateDataPin("A", typeid(bool), PinDirection::Input);
    CreateDataPin("B", typeid(bool), PinDirection::Input);
    CreateDataPin("Result", typeid(bool), PinDirection::Output);
}
