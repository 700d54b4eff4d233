#pragma once
// What each node class of the library registers, a row per class in the table's order, the rows
// kept by group in the files named below.

#include <vector>

namespace NodeRegistration
{
struct PinRow
{
    const char* myName;
    bool myIsExec;
    bool myIsInput;
    const char* myType; // empty for exec pins
};

struct ClassRow
{
    const char* mySerialisedName;
    const char* myDisplayName;
    const char* myTitle;
    const char* myCategory;
    int myKind;
    int myFlags;
    std::vector<PinRow> myPins;
};

inline constexpr PinRow Out{"Output", true, false, ""};
inline constexpr PinRow In{"Input", true, true, ""};

// RegisteredEventAndFlowNodes.cpp: event, cast, logging, logic and flow-control nodes.
extern const std::vector<ClassRow> EventAndFlowNodes;
// RegisteredLatentAndListNodes.cpp
extern const std::vector<ClassRow> LatentAndListNodes;
// RegisteredMathNodes.cpp: math and comparison nodes.
extern const std::vector<ClassRow> MathNodes;
// RegisteredObjectAndParticleNodes.cpp: object, transform, interface, movement and particle nodes.
extern const std::vector<ClassRow> ObjectAndParticleNodes;
} // namespace NodeRegistration
