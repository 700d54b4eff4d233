#pragma once
// "MoveRigidbody": moves an object's rigid body from its place to a target over a time, a step per "Tick".

#include "foundation/Vector.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptNamePins.h"

class GameObject;
class RigidDynamicComponent;

class SGNode_MoveRigidbody : public ScriptGraphNode
{
public:
    SGNode_MoveRigidbody();
    static constexpr ScriptObjectPin ObjectPins[] = {{"Object", ScriptObjectPart::MovingBody}};
    ~SGNode_MoveRigidbody() override;

    std::string_view GetDisplayName() const override { return "Move Rigidbody"; }
    std::string_view GetCategory() const override { return "Movement"; }
    void Execute(NodeResult& aResult, std::int32_t aInputPin, bool aResumed) override;
    void Evaluate(NodeResult& aResult) override;

private:
    // A tick: the point at the end of this frame, then the move or the arrival.
    void Tick(NodeResult& aResult);
    void Begin(NodeResult& aResult);
    // The first rigid body of the object taken at Begin while that object is still one of the
    // owner's scene, else null: the object may be deleted, or lose its body, during a move.
    RigidDynamicComponent* LiveBody() const;

    float myElapsed = 0.0f;   // seconds
    float myDuration = 0.0f;  // seconds
    float myTolerance = 0.0f; // cm
    bool myActive = false;
    bool myMoving = false;
    CommonUtilities::Vector3<float> myStart;
    CommonUtilities::Vector3<float> myTarget;
    // The object whose body moves; null until a Begin found a body.
    GameObject* myObject = nullptr;
};
