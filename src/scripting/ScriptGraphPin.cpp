#include "scripting/ScriptGraphPin.h"

#include <algorithm>
#include <utility>

ScriptGraphPin::ScriptGraphPin(ScriptGraphNode* aNode, PinKind aKind, PinDirection aDirection, std::uint8_t aFlag,
                               bool aIsDynamic, PinValue aValue, std::string aName)
    : myNode(aNode), myKind(aKind), myDirection(aDirection), myFlag(aFlag), myIsDynamic(aIsDynamic ? 1 : 0),
      myValue(std::move(aValue)), myName(std::move(aName))
{
}

void ScriptGraphPin::AddLink(std::int32_t aEdgeId)
{
    myLinks.push_back(aEdgeId);
}

void ScriptGraphPin::RemoveLink(std::int32_t aEdgeId)
{
    myLinks.erase(std::remove(myLinks.begin(), myLinks.end(), aEdgeId), myLinks.end());
}

void ScriptGraphPin::SetValueType(std::type_index aType)
{
    myValue = PinValue::CreateOfType(aType);
}

const ScriptGraphTypeRecord& ScriptGraphPin::GetValueType() const
{
    return *myValue.GetRecord();
}
