/*
 * Flow-control node that fires its Then outputs in index order. A fresh run resets the counter,
 * and each Evaluate continues through "Then N", returning InProgress until the last index, which
 * returns Finished. myLastIndex holds the highest output index and starts at 1 for the two
 * built-in pins. myIndexByPin maps dynamically added pins to their index so that removal can
 * renumber them.
 */
#include "scripting/nodes/SGNode_Sequence.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

SGNode_Sequence::SGNode_Sequence()
{
    AddFlags(FlagDynamicExecOutputs);
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Then 0", PinDirection::Output);
    CreateExecPin("Then 1", PinDirection::Output);
}

void SGNode_Sequence::Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed)
{
    // Only a fresh entry restarts at Then 0. A resumed call goes on from the counter's current
    // value.
    if (!aResumed)
        myCounter = 0;
    ScriptGraphFlowControlNode::Execute(aResult, aInputPin, aResumed);
}

void SGNode_Sequence::Evaluate(NodeResult& aResult)
{
    if (myCounter > myLastIndex)
        return ReportError(aResult, fmt::format("Sequence index {} was out of bounds.", myCounter));
    const std::string name = fmt::format("Then {}", myCounter);
    // Example with outputs 0 to 2: counters 0 and 1 advance and return InProgress, and counter 2
    // returns Finished.
    if (myCounter < myLastIndex)
    {
        ++myCounter;
        return ContinueThrough(aResult, name, NodeResult::Status::InProgress);
    }
    ContinueThrough(aResult, name, NodeResult::Status::Finished);
}

void SGNode_Sequence::OnDynamicPinAdded(ScriptGraphPin& aPin)
{
    ++myLastIndex;
    RenamePin(aPin.GetId(), fmt::format("Then {}", myLastIndex));
    myIndexByPin[aPin.GetId()] = myLastIndex;
}

void SGNode_Sequence::OnDynamicPinRemoved(ScriptGraphPin& aPin)
{
    const auto found = myIndexByPin.find(aPin.GetId());
    if (found == myIndexByPin.end())
        return;
    // Only dynamic pins are in the map, so a pin not found leaves the names and myLastIndex
    // unchanged.
    const std::uint32_t removed = found->second;
    myIndexByPin.erase(found);
    // Renamed upwards from the gap, so every new name is free when it is taken.
    std::vector<std::pair<std::uint32_t, std::int32_t>> later;
    for (const auto& [pinId, index] : myIndexByPin)
        if (index > removed)
            later.emplace_back(index, pinId);
    // Sorting by index means that removing Then 2 of 0 to 4 renames Then 3 to Then 2 before Then 4
    // to Then 3.
    std::sort(later.begin(), later.end());
    for (const auto& [index, pinId] : later)
    {
        myIndexByPin[pinId] = index - 1;
        RenamePin(pinId, fmt::format("Then {}", index - 1));
    }
    --myLastIndex;
}
