/*
 * Builds a pin and keeps its links as two parallel vectors: edge ids, and the two pins of each
 * edge. AddLink grows both vectors together and RemoveLink compacts both together, so index i
 * names the same edge in each.
 */
#include "scripting/ScriptGraphPin.h"

#include <cstddef>
#include <utility>

ScriptGraphPin::ScriptGraphPin(ScriptGraphNode* aNode, PinKind aKind, PinDirection aDirection, std::uint8_t aFlag,
                               bool aIsDynamic, PinValue aValue, std::string aName)
    : myNode(aNode), myKind(aKind), myDirection(aDirection), myFlag(aFlag), myIsDynamic(aIsDynamic ? 1 : 0),
      myValue(std::move(aValue)), myName(std::move(aName))
{
}

void ScriptGraphPin::AddLink(std::int32_t aEdgeId, ScriptGraphPin& aFrom, ScriptGraphPin& aTo)
{
    // Room in myLinkEnds is reserved before myLinks grows. Once the id is pushed, pushing its ends
    // cannot fail for lack of space, so the two vectors stay the same length.
    myLinkEnds.reserve(myLinks.size() + 1);
    myLinks.push_back(aEdgeId);
    myLinkEnds.push_back(LinkEnds{&aFrom, &aTo});
}

void ScriptGraphPin::RemoveLink(std::int32_t aEdgeId)
{
    // An in-place compaction in which each kept entry moves down to slot kept. For example, ids
    // {4, 7, 4, 9} with 4 removed leave {7, 9}. An id that is not there changes nothing.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < myLinks.size(); ++i)
    {
        if (myLinks[i] == aEdgeId)
            continue;
        myLinks[kept] = myLinks[i];
        myLinkEnds[kept] = myLinkEnds[i];
        ++kept;
    }
    myLinks.resize(kept);
    myLinkEnds.resize(kept);
}

void ScriptGraphPin::SetValueType(std::type_index aType)
{
    myValue = PinValue::CreateOfType(aType);
}

const ScriptGraphTypeRecord& ScriptGraphPin::GetValueType() const
{
    return *myValue.GetRecord();
}
