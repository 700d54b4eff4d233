#include "GraphNamesChecker.h"

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphWriter.h"

#include <algorithm>

namespace GraphNames::Detail
{
using JsonWrapper::FindMember;

namespace
{
std::string DefaultText(std::string_view aType)
{
    if (aType == "Boolean")
        return "false";
    if (aType == "Integer" || aType == "Float")
        return "0";
    return {};
}
} // namespace

std::string Checker::NodeText(const Node& aNode)
{
    return aNode.myClass + " (node " + std::to_string(aNode.myId) + ")";
}

std::string Checker::Described(const Graph& aGraph, const Node& aNode, std::string_view aPin, const Value& aValue,
                               const std::string& aShown)
{
    const std::string reader = NodeText(aNode) + " " + Quoted(aPin);
    std::string text = aValue.myWhere + " " + aShown + (aValue.myGiven ? "" : " (none given)");
    if (aValue.myWhere != reader)
        text += ", read by " + std::string(aValue.mySource != aGraph.mySource.get() ? "its " : "") + reader + ",";
    return text;
}

std::optional<std::vector<Value>> Checker::PinValues(const Graph& aGraph, const Node& aNode, std::string_view aPin,
                                                     const GraphRun* aRun) const
{
    const auto link = aGraph.myLinks.find(std::make_pair(aNode.myId, std::string(aPin)));
    if (link != aGraph.myLinks.end())
    {
        const auto from = aGraph.myNodes.find(link->second.first);
        if (from == aGraph.myNodes.end() || from->second.myClass != GetVariableClass || from->second.myVariable.empty())
            return std::nullopt;
        return VariableValues(aGraph, from->second.myVariable, aRun);
    }
    const std::string where = NodeText(aNode) + " " + Quoted(aPin);
    const auto value = aNode.myValues.find(aPin);
    if (value != aNode.myValues.end())
    {
        const Json* at = value->second->IsString() ? value->second : aNode.myPinNames.at(std::string(aPin));
        return std::vector<Value>{{aGraph.mySource.get(), at, JsonText(*value->second), true, where}};
    }
    return std::vector<Value>{{aGraph.mySource.get(), aNode.myClassAt, PrototypeText(aNode, aPin), false, where}};
}

std::string Checker::PrototypeText(const Node& aNode, std::string_view aPin)
{
    const auto* prototype = aNode.myRecord ? static_cast<const ScriptGraphNode*>(aNode.myRecord->myPrototype) : nullptr;
    if (prototype == nullptr)
        return {};
    for (const auto& [id, pin] : prototype->GetPins())
    {
        if (pin.GetName() != aPin)
            continue;
        std::string text = ScriptGraphWriter::ValueToText(pin.GetValue());
        if (text.size() >= 2 && text.front() == '"')
            text = text.substr(1, text.size() - 2);
        return text;
    }
    return {};
}

std::vector<Value> Checker::VariableValues(const Graph& aGraph, const std::string& aVariable,
                                           const GraphRun* aRun) const
{
    std::vector<Value> values;
    const Json* given = aRun && aRun->myVars ? FindMember(*aRun->myVars, aVariable.c_str()) : nullptr;
    const auto variable = aGraph.myVariables.find(aVariable);
    if (given != nullptr)
    {
        const Json* at = given->IsString() ? given : &aRun->myVars->FindMember(aVariable.c_str())->name;
        values.push_back({aRun->myScene->mySource.get(), at, JsonText(*given), true,
                          "object " + Quoted(aRun->myObject) + ": " + aGraph.myName + "'s " + Quoted(aVariable)});
    }
    else if (variable != aGraph.myVariables.end())
    {
        const Variable& declared = variable->second;
        const Json* at = declared.myValue && declared.myValue->IsString() ? declared.myValue : declared.myName;
        values.push_back({aGraph.mySource.get(), at,
                          declared.myValue ? JsonText(*declared.myValue) : DefaultText(declared.myType),
                          declared.myValue != nullptr, "variable " + Quoted(aVariable)});
    }
    for (const auto& [id, node] : aGraph.myNodes)
    {
        if (node.myClass != SetVariableClass || node.myVariable != aVariable)
            continue;
        const std::string pin = "Set " + aVariable;
        if (aGraph.myLinks.count(std::make_pair(id, pin)) != 0)
            continue; // computed while the graph runs
        const auto value = node.myValues.find(pin);
        const Json* at = value != node.myValues.end() && value->second->IsString()
                             ? value->second
                             : (node.myPinNames.count(pin) != 0 ? node.myPinNames.at(pin) : node.myClassAt);
        const std::string type = variable != aGraph.myVariables.end() ? variable->second.myType : "";
        values.push_back({aGraph.mySource.get(), at,
                          value != node.myValues.end() ? JsonText(*value->second) : DefaultText(type),
                          value != node.myValues.end(), NodeText(node) + " " + Quoted(pin)});
    }
    return values;
}

Reads Checker::ReadsWhen(const Graph& aGraph, const Node& aNode, std::string_view aPin, std::string_view aWanted,
                         const GraphRun* aRun) const
{
    if (aPin.empty())
        return Reads::Yes;
    const std::optional<std::vector<Value>> values = PinValues(aGraph, aNode, aPin, aRun);
    if (!values)
        return Reads::Unknown;
    const bool any =
        std::any_of(values->begin(), values->end(), [&](const Value& aValue) { return aValue.myText == aWanted; });
    return any ? Reads::Yes : Reads::No;
}
} // namespace GraphNames::Detail
