#pragma once
// A link from an output pin to an input pin of another node; owned by value by its graph.

#include <cstdint>

#include "scripting/NodeGraphObject.h"
#include "scripting/ScriptGraphPin.h"

class ScriptGraphEdge : public NodeGraphObject
{
public:
    ScriptGraphEdge(std::int32_t aFromPin, std::int32_t aToPin, PinKind aKind)
        : myFromPin(aFromPin), myToPin(aToPin), myKind(aKind)
    {
    }
    ScriptGraphEdge(ScriptGraphEdge&&) noexcept = default;

    std::int32_t GetFromPin() const { return myFromPin; }
    std::int32_t GetToPin() const { return myToPin; }
    // The kind of the output pin.
    PinKind GetKind() const { return myKind; }

private:
    std::int32_t myFromPin;
    std::int32_t myToPin;
    PinKind myKind;
};
