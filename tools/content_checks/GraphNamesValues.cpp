/*
 * Works out which texts a node's input pin may hold, so that the checks can compare them with
 * known names. PinValues follows a link to a Get Variable node through VariableValues, or to an
 * Add Int or Subtract Int "Result" through ComputedValues. An unlinked pin gives its written
 * value, or else the default from the node's prototype. A Bound is passed through these calls; it
 * marks the arithmetic nodes being computed and the variables partly known, so that cycles end.
 * Where the value cannot be known, the methods return nullopt. Each Value carries its source, its
 * Json position, its text, whether it was written out, and a description used by Described.
 */
#include "GraphNamesChecker.h"

#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace GraphNames::Detail
{
using JsonWrapper::FindMember;

namespace
{
constexpr std::string_view AddIntClass = "SGNode_MathAddInt";
constexpr std::string_view SubtractIntClass = "SGNode_MathSubtractInt";
// The most values a computation may take before it is left to the running graph.
constexpr std::size_t MaxComputed = 16;

// Gives a type's value when none is written: "false" for Boolean, "0" for Integer and Float, and
// empty for any other type.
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

// The value's description, with " (none given)" when it was not written out. The reading node and
// pin are added unless the value is the pin's own. "its " marks a value that comes from another
// file, such as a scene's Vars.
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
    // Each outside query starts with an empty Bound.
    Bound bound;
    return PinValues(aGraph, aNode, aPin, aRun, bound);
}

std::optional<std::vector<Value>> Checker::PinValues(const Graph& aGraph, const Node& aNode, std::string_view aPin,
                                                     const GraphRun* aRun, Bound& aBound) const
{
    // An input with a link takes its values from the sending node; otherwise it takes its own
    // value or its default.
    const auto link = aGraph.myLinks.find(std::make_pair(aNode.myId, std::string(aPin)));
    if (link != aGraph.myLinks.end())
    {
        const auto from = aGraph.myNodes.find(link->second.first);
        if (from == aGraph.myNodes.end())
            return std::nullopt;
        if (from->second.myClass == GetVariableClass && !from->second.myVariable.empty())
            return VariableValues(aGraph, from->second.myVariable, aRun, aBound);
        // Only the "Result" output is followed; any other output, or any other sending node, gives
        // an unknown value.
        if (link->second.second == "Result")
            return ComputedValues(aGraph, from->second, aRun, aBound);
        return std::nullopt;
    }
    const std::string where = NodeText(aNode) + " " + Quoted(aPin);
    const auto value = aNode.myValues.find(aPin);
    if (value != aNode.myValues.end())
    {
        // A string value is pointed at directly; for any other value the pin's name is pointed at.
        const Json* at = value->second->IsString() ? value->second : aNode.myPinNames.at(std::string(aPin));
        return std::vector<Value>{{aGraph.mySource.get(), at, JsonText(*value->second), true, where}};
    }
    return std::vector<Value>{{aGraph.mySource.get(), aNode.myClassAt, PrototypeText(aNode, aPin), false, where}};
}

// Returns the prototype's default for the pin as text, with the surrounding quotes of a string
// stripped, so "\"Door\"" gives Door. The result is empty when there is no record, no prototype or
// no such pin.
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

// Returns nullopt for any class other than Add Int and Subtract Int, and for a node already being
// computed higher up. The node is unmarked afterwards, so another branch may compute it again.
std::optional<std::vector<Value>> Checker::ComputedValues(const Graph& aGraph, const Node& aNode, const GraphRun* aRun,
                                                          Bound& aBound) const
{
    // A cycle of arithmetic nodes computes nothing; the running graph reports it.
    const bool add = aNode.myClass == AddIntClass;
    if ((!add && aNode.myClass != SubtractIntClass) || !aBound.myNodes.insert(aNode.myId).second)
        return std::nullopt;
    const std::optional<std::vector<Value>> results = ComputedSums(aGraph, aNode, add, aRun, aBound);
    aBound.myNodes.erase(aNode.myId);
    return results;
}

// Combines every value of each operand with every sum so far. For example, with A in {1, 2} and B
// in {10}, Add gives 11 as "1 + 10" and 12 as "2 + 10". For Subtract, only the second operand (B)
// is subtracted.
std::optional<std::vector<Value>> Checker::ComputedSums(const Graph& aGraph, const Node& aNode, bool anAdd,
                                                        const GraphRun* aRun, Bound& aBound) const
{
    // Add Int's inputs: A, B and those added to it ("Pin <id>").
    std::vector<std::string> operands = {"A", "B"};
    for (const auto& [pin, at] : aNode.myPinNames)
    {
        if (anAdd && pin.starts_with("Pin "))
            operands.push_back(pin);
    }
    // Each sum of one value per operand, with the operands it was made of.
    std::vector<std::pair<std::int64_t, std::string>> sums = {{0, ""}};
    for (std::size_t i = 0; i < operands.size(); ++i)
    {
        const std::optional<std::vector<Value>> values = PinValues(aGraph, aNode, operands[i], aRun, aBound);
        if (!values)
            return std::nullopt;
        std::vector<std::pair<std::int64_t, std::string>> next;
        for (const auto& [sum, text] : sums)
        {
            for (const Value& value : *values)
            {
                std::int32_t number = 0;
                const char* end = value.myText.data() + value.myText.size();
                // The whole text must parse as a 32-bit integer; any other text makes the entire
                // result unknown.
                if (std::from_chars(value.myText.data(), end, number).ptr != end)
                    return std::nullopt;
                const bool minus = !anAdd && i == 1;
                next.emplace_back(minus ? sum - number : sum + number,
                                  i == 0 ? value.myText : text + (minus ? " - " : " + ") + value.myText);
            }
        }
        // If one operand step gives more than MaxComputed sums, the entire result is unknown.
        if (next.size() > MaxComputed)
            return std::nullopt;
        sums = std::move(next);
    }
    std::vector<Value> results;
    for (const auto& [sum, text] : sums)
    {
        // As the node: wrapping on overflow.
        const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
        results.push_back({aGraph.mySource.get(), aNode.myClassAt, std::to_string(wrapped), true,
                           NodeText(aNode) + " " + text + " =", true});
    }
    return results;
}

// Starts with the value passed in the run's Vars, or else the declared value or the type's
// default. It then adds what each Set node writes. Set nodes whose input is linked are evaluated
// again and again until no new text appears.
std::vector<Value> Checker::VariableValues(const Graph& aGraph, const std::string& aVariable, const GraphRun* aRun,
                                           Bound& aBound) const
{
    // Computed from itself: from what it was found to hold so far.
    if (const auto bound = aBound.myVariables.find(aVariable); bound != aBound.myVariables.end())
        return bound->second;
    std::vector<Value> values;
    std::vector<const Node*> computing;
    const Json* given = aRun && aRun->myVars ? FindMember(*aRun->myVars, aVariable.c_str()) : nullptr;
    const auto variable = aGraph.myVariables.find(aVariable);
    if (given != nullptr)
    {
        // A value that is not a string is pointed at by the key of its Vars member.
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
        // A Set node whose input is linked is computed in the loop below, with the values known so
        // far; an unlinked one contributes its literal value or the type's default.
        if (aGraph.myLinks.count(std::make_pair(id, pin)) != 0)
        {
            computing.push_back(&node);
            continue;
        }
        const auto value = node.myValues.find(pin);
        const Json* at = value != node.myValues.end() && value->second->IsString()
                             ? value->second
                             : (node.myPinNames.count(pin) != 0 ? node.myPinNames.at(pin) : node.myClassAt);
        const std::string type = variable != aGraph.myVariables.end() ? variable->second.myType : "";
        values.push_back({aGraph.mySource.get(), at,
                          value != node.myValues.end() ? JsonText(*value->second) : DefaultText(type),
                          value != node.myValues.end(), NodeText(node) + " " + Quoted(pin)});
    }
    if (computing.empty())
        return values;
    // What the Set nodes compute, from what the variable holds so far, until nothing new comes.
    const std::size_t known = values.size();
    // Recording the values known so far lets a Set input that reads this same variable receive
    // them, instead of recursing without end.
    aBound.myVariables[aVariable] = values;
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const Node* node : computing)
        {
            const std::optional<std::vector<Value>> computed =
                PinValues(aGraph, *node, "Set " + aVariable, aRun, aBound);
            for (const Value& value : computed ? *computed : std::vector<Value>())
            {
                std::vector<Value>& found = aBound.myVariables[aVariable];
                // Texts already found are skipped, so the loop ends once no new text appears.
                if (std::any_of(found.begin(), found.end(),
                                [&](const Value& aFound) { return aFound.myText == value.myText; }))
                    continue;
                found.push_back(value);
                found.back().myWhere = "variable " + Quoted(aVariable) + " set to " + value.myWhere;
                grew = true;
            }
        }
        // Too many to follow (a counter): only what is known before the graph runs.
        if (aBound.myVariables[aVariable].size() > known + MaxComputed)
        {
            aBound.myVariables[aVariable].resize(known);
            break;
        }
    }
    values = std::move(aBound.myVariables[aVariable]);
    // The entry is removed so that a later query computes the variable afresh.
    aBound.myVariables.erase(aVariable);
    return values;
}

// Returns Yes when no pin decides the reading, Unknown when the pin's values cannot be worked out,
// and otherwise Yes only if one of its possible texts equals aWanted.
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
