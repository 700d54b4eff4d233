#pragma once
// Node classes run directly, in a graph owned by an object of a plain object manager: pins set
// and read by name, Execute entered through a named exec input.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "NodeTestSupport.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

namespace NodesTest
{
struct OwnedGraph
{
    OwnedGraph()
    {
        Schema();
        myOwner = myManager.CreateGameObject("Owner");
        myGraph.SetOwner(myOwner);
    }
    template <typename T>
    T& Make()
    {
        auto* node = static_cast<T*>(myGraph.CreateNode(typeid(T)));
        EXPECT_NE(node, nullptr);
        return *node;
    }

    GameObjectManager myManager;
    GameObject* myOwner = nullptr;
    ScriptGraph myGraph;
};

template <typename V>
void Set(ScriptGraphNode& aNode, const char* aPin, const V& aValue)
{
    V* value = aNode.GetPinByName(aPin).GetValue().template Get<V>();
    ASSERT_NE(value, nullptr) << aPin;
    *value = aValue;
}

template <typename V>
V Get(ScriptGraphNode& aNode, const char* aPin)
{
    const V* value = aNode.GetPinByName(aPin).GetValue().template Get<V>();
    EXPECT_NE(value, nullptr) << aPin;
    return value != nullptr ? *value : V{};
}

// What one run gave: the exec output taken ("" for none) or the error text.
struct Outcome
{
    NodeResult::Status myStatus;
    std::string myPin;
    std::string myError;
};

inline Outcome RunNode(ScriptGraphNode& aNode, const char* aEntry = nullptr)
{
    NodeResult result;
    result.myPin = -1;
    const std::int32_t entry = aEntry != nullptr ? aNode.GetPinByName(aEntry).GetId() : 0;
    aNode.Execute(result, entry, false);
    Outcome outcome{result.myStatus, "", std::string(aNode.GetLastError())};
    if (result.myStatus != NodeResult::Status::Error && result.myPin > 0 && aNode.FindPin(result.myPin) != nullptr)
        outcome.myPin = aNode.FindPin(result.myPin)->GetName();
    return outcome;
}

// The error text a node stores for a message.
inline std::string ErrorOf(const ScriptGraphNode& aNode, const std::string& aMessage)
{
    return aMessage + " Node: " + std::string(aNode.GetDisplayName());
}
} // namespace NodesTest
