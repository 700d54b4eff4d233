#pragma once
// Node classes of the tests, registered on the schema after Get(false) as the game registers its
// own, and the schema they are registered on.

#include <stdexcept>
#include <string>

#include "scripting/ScriptGraphFlowControlNode.h"
#include "scripting/ScriptGraphLatentHandle.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphSchema.h"

namespace ScriptTest
{
// Get(false), then the test classes below, once per process.
ScriptGraphSchema& Schema();

// Exec in/out and an Integer in, Float in and Integer out; Evaluate continues through "Out".
class ExecNode : public ScriptGraphNode
{
public:
    ExecNode();
    std::string_view GetDisplayName() const override { return "Exec"; }
    std::string_view GetCategory() const override { return "Test"; }
    void Evaluate(NodeResult& aResult) override;
};

// A pure node named "Add" with two Float inputs and a Float output; fails while myFail is set.
class AddNode : public ScriptGraphNode
{
public:
    AddNode();
    std::string_view GetDisplayName() const override { return "Add"; }
    std::string_view GetCategory() const override { return "Math"; }
    void Evaluate(NodeResult& aResult) override;

    bool myFail = false;
    int myEvaluations = 0;
};

class LatentNode : public ScriptGraphNode
{
public:
    LatentNode();
    std::string_view GetDisplayName() const override { return "Latent"; }
    std::string_view GetCategory() const override { return "Test"; }
};

// Accepts dynamic pins of every kind and names them itself only when asked to.
class DynamicNode : public ScriptGraphNode
{
public:
    DynamicNode();
    std::string_view GetDisplayName() const override { return "Dynamic"; }
    std::string_view GetCategory() const override { return "Test"; }
};

// Accepts dynamic data inputs only, and names them "Case <n>".
class NamingDynamicNode : public ScriptGraphNode
{
public:
    NamingDynamicNode();
    std::string_view GetDisplayName() const override { return "Naming"; }
    std::string_view GetCategory() const override { return "Test"; }
    void OnDynamicPinAdded(ScriptGraphPin& aPin) override;
    void OnDynamicPinRemoved(ScriptGraphPin& aPin) override;

    int myCount = 0;
    std::string myRemoved;
};

// Throws from its constructor while ourThrow is set (after its prototype exists).
class ThrowingNode : public ScriptGraphNode
{
public:
    ThrowingNode();
    std::string_view GetDisplayName() const override { return "Throwing"; }
    std::string_view GetCategory() const override { return "Test"; }

    static inline bool ourThrow = false;
};
} // namespace ScriptTest

// Stand-ins for two library classes, installed as the table's "SGNode_Branch" and "And".
class SGNode_Branch : public ScriptGraphFlowControlNode
{
public:
    SGNode_Branch();
    std::string_view GetDisplayName() const override { return "Branch"; }
};

class SGNode_And : public ScriptGraphNode
{
public:
    SGNode_And();
    std::string_view GetDisplayName() const override { return "And"; }
    std::string_view GetCategory() const override { return "Logic"; }
};
