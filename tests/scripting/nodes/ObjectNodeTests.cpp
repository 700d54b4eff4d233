/*
 * Tests the object and transform nodes, each run on its own through RunNode, on a fixture that
 * owns a plain object manager, an owner object and a graph. Tag lookup is checked for index-suffix
 * matching and for skipping destroyed objects. Getters and setters are checked for world versus
 * local values and for null and ownerless cases. Object pointers are checked after deletion by the
 * manager's update and for objects of another manager. SetParent is checked for keeping the world
 * place and refusing cycles, and the fade nodes for the order of their checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ObjectNodeSupport.h"
#include "foundation/Quaternion.h"
#include "scene/Transform.h"
#include "scripting/nodes/SGNode_DestroyObject.h"
#include "scripting/nodes/SGNode_FadeInUIVisual.h"
#include "scripting/nodes/SGNode_FadeOutUIVisual.h"
#include "scripting/nodes/SGNode_GetObjectByTag.h"
#include "scripting/nodes/SGNode_GetOwnerObject.h"
#include "scripting/nodes/SGNode_GetOwnerPosition.h"
#include "scripting/nodes/SGNode_GetOwnerRotation.h"
#include "scripting/nodes/SGNode_GetOwnerTransform.h"
#include "scripting/nodes/SGNode_GetParentTransform.h"
#include "scripting/nodes/SGNode_GetPosition.h"
#include "scripting/nodes/SGNode_GetRotation.h"
#include "scripting/nodes/SGNode_GetTransformFromObject.h"
#include "scripting/nodes/SGNode_GetTransformMatrix.h"
#include "scripting/nodes/SGNode_SetParent.h"
#include "scripting/nodes/SGNode_SetPosition.h"
#include "scripting/nodes/SGNode_SetRotation.h"
#include "scripting/nodes/SGNode_SetTransformMatrix.h"

using namespace NodesTest;

namespace
{
using Vector3f = CommonUtilities::Vector3<float>;
using Matrix4x4f = CommonUtilities::Matrix4x4<float>;

void ExpectNear(const Vector3f& aActual, const Vector3f& aExpected, float aTolerance = 1e-4f)
{
    EXPECT_NEAR(aActual.x, aExpected.x, aTolerance);
    EXPECT_NEAR(aActual.y, aExpected.y, aTolerance);
    EXPECT_NEAR(aActual.z, aExpected.z, aTolerance);
}

// Deriving from both testing::Test and OwnedGraph gives each test a fresh manager, owner object
// and owned graph, so objects never carry over between tests.
struct ObjectNodeTest : ::testing::Test, OwnedGraph
{
};
} // namespace

TEST_F(ObjectNodeTest, GetObjectByTagMatchesTheIndexSuffixExactly)
{
    // Each row lists the objects to create and tag, the index pins, and the name expected back.
    struct Case
    {
        std::vector<const char*> myNames; // tagged "Lever" in this order
        bool myUseIndex;
        std::int32_t myIndex;
        const char* myExpected; // null: "Unable to access valid object!"
    };
    // The match is on the exact suffix _N, in creation order. Lever_11 and Lever1 do not match
    // index 1, while Gate_Lever_1 does and wins by coming first. Lever_0 is chosen for 0 over
    // Lever_10. With Use index off, the first tagged object is taken whatever its suffix.
    const std::vector<Case> cases = {
        {{"Lever_11", "Lever1", "Lever_1"}, true, 1, "Lever_1"},
        {{"Lever_11", "Gate_Lever_1", "Lever_1"}, true, 1, "Gate_Lever_1"},
        {{"Lever_11", "Lever1"}, true, 1, nullptr},
        {{"Lever_10", "Lever_0"}, true, 0, "Lever_0"},
        {{"Lever_12", "Lever_3"}, true, 12, "Lever_12"},
        {{"Lever_12", "Lever_3"}, false, 3, "Lever_12"},
        {{}, false, 0, nullptr},
    };
    for (const Case& row : cases)
    {
        // A separate OwnedGraph per row keeps the tagged objects of earlier rows out of the
        // search.
        OwnedGraph graph;
        for (const char* name : row.myNames)
            graph.myManager.CreateGameObject(name)->AddTag("Lever");
        auto& node = graph.Make<SGNode_GetObjectByTag>();
        Set<std::string>(node, "Tag", "Lever");
        Set<bool>(node, "Use index", row.myUseIndex);
        Set<std::int32_t>(node, "Index", row.myIndex);
        // No entry name is given, so RunNode enters with pin id 0.
        const Outcome outcome = RunNode(node);
        SCOPED_TRACE(row.myExpected ? row.myExpected : "none");
        // A null expectation means the search must fail with the node's object error instead of
        // writing a result.
        if (row.myExpected == nullptr)
        {
            EXPECT_EQ(outcome.myError, ErrorOf(node, "Unable to access valid object!"));
            continue;
        }
        ASSERT_EQ(outcome.myStatus, NodeResult::Status::Finished) << outcome.myError;
        GameObject* found = Get<GameObject*>(node, "Object");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetName(), row.myExpected);
    }
}

TEST_F(ObjectNodeTest, GetObjectByTagRefusesBadInputAndSkipsObjectsDestroyedThisFrame)
{
    GameObject* first = myManager.CreateGameObject("Gate_1");
    GameObject* second = myManager.CreateGameObject("Other_1");
    first->AddTag("Gate");
    second->AddTag("Gate");
    auto& node = Make<SGNode_GetObjectByTag>();
    // An empty tag is refused before any search, and a negative index is refused while Use index
    // is on.
    Set<std::string>(node, "Tag", "");
    EXPECT_EQ(RunNode(node).myError, ErrorOf(node, "Unable to find tag!"));
    Set<std::string>(node, "Tag", "Gate");
    Set<bool>(node, "Use index", true);
    Set<std::int32_t>(node, "Index", -1);
    EXPECT_EQ(RunNode(node).myError, ErrorOf(node, "Unable to find index!"));

    Set<std::int32_t>(node, "Index", 1);
    // Gate_1 is only marked destroyed and stays in the manager until its update; the node skips
    // it, so both index 1 and no index fall through to Other_1, which also ends in _1.
    first->Destroy();
    ASSERT_EQ(RunNode(node).myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(Get<GameObject*>(node, "Object"), second);
    Set<bool>(node, "Use index", false);
    ASSERT_EQ(RunNode(node).myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(Get<GameObject*>(node, "Object"), second);

    // Without an owner there is no scene to search.
    ScriptGraph ownerless;
    auto* lonely = static_cast<SGNode_GetObjectByTag*>(ownerless.CreateNode(typeid(SGNode_GetObjectByTag)));
    Set<std::string>(*lonely, "Tag", "Gate");
    // The missing owner is reported with the same text as a missing object.
    EXPECT_EQ(RunNode(*lonely).myError, ErrorOf(*lonely, "Unable to access valid object!"));
}

TEST_F(ObjectNodeTest, RotationGettersGiveEulerAnglesAndTheirThreeParts)
{
    const float half = std::numbers::pi_v<float> / 4.0f;
    GameObject* turned = myManager.CreateGameObject("Turned");
    // With a half angle of pi/4 this quaternion is a quarter turn, and the expectations read it as
    // a turn about y: pi/2 in Rotation.y and in Up, zero in Forward and Right.
    turned->GetTransform().SetRotation(Quaternion(std::cos(half), 0.0f, std::sin(half), 0.0f));
    auto& node = Make<SGNode_GetRotation>();
    Set<GameObject*>(node, "Object", turned);
    ASSERT_EQ(RunNode(node).myStatus, NodeResult::Status::Finished);
    ExpectNear(Get<Vector3f>(node, "Rotation"), {0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f});
    EXPECT_NEAR(Get<float>(node, "Up"), std::numbers::pi_v<float> / 2.0f, 1e-4f);
    EXPECT_NEAR(Get<float>(node, "Forward"), 0.0f, 1e-4f);
    EXPECT_NEAR(Get<float>(node, "Right"), 0.0f, 1e-4f);

    // The owner's Euler angles stay clear of the quarter-turn singularity, so the owner getter
    // reads them back unchanged.
    myOwner->GetTransform().SetRotation(Vector3f(0.5f, 1.0f, -0.25f));
    auto& owner = Make<SGNode_GetOwnerRotation>();
    ASSERT_EQ(RunNode(owner).myStatus, NodeResult::Status::Finished);
    ExpectNear(Get<Vector3f>(owner, "Rotation"), {0.5f, 1.0f, -0.25f});
}

TEST_F(ObjectNodeTest, OwnerGettersFailWithoutOwnerAndReportTheOwnerOtherwise)
{
    // Owner must be the owner pointer, Transform the address of its transform, and Position its
    // world position.
    myOwner->GetTransform().SetPosition(Vector3f(10.0f, 20.0f, 30.0f));
    auto& object = Make<SGNode_GetOwnerObject>();
    auto& transform = Make<SGNode_GetOwnerTransform>();
    auto& position = Make<SGNode_GetOwnerPosition>();
    ASSERT_EQ(RunNode(object).myStatus, NodeResult::Status::Finished);
    ASSERT_EQ(RunNode(transform).myStatus, NodeResult::Status::Finished);
    ASSERT_EQ(RunNode(position).myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(Get<GameObject*>(object, "Owner"), myOwner);
    EXPECT_EQ(Get<Transform*>(transform, "Transform"), &myOwner->GetTransform());
    ExpectNear(Get<Vector3f>(position, "Position"), {10.0f, 20.0f, 30.0f});

    // Each owner getter built in an ownerless graph fails with the same owner error, the rotation
    // getter included.
    ScriptGraph ownerless;
    for (const std::type_info* type : {&typeid(SGNode_GetOwnerObject), &typeid(SGNode_GetOwnerTransform),
                                       &typeid(SGNode_GetOwnerPosition), &typeid(SGNode_GetOwnerRotation)})
    {
        ScriptGraphNode* node = ownerless.CreateNode(*type);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(RunNode(*node).myError, ErrorOf(*node, "Unable to access valid owner object!"));
    }
}

TEST_F(ObjectNodeTest, ObjectGettersReadTheObjectTheyAreGiven)
{
    GameObject* parent = myManager.CreateGameObject("Parent");
    GameObject* child = myManager.CreateGameObject("Child");
    parent->GetTransform().SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    // The parent at x 100 plus the local y 50 gives the child the world position (100, 50, 0),
    // which the getter must report instead of the local value.
    child->GetTransform().SetParent(&parent->GetTransform());
    child->GetTransform().SetLocalPosition(Vector3f(0.0f, 50.0f, 0.0f));

    auto& position = Make<SGNode_GetPosition>();
    Set<GameObject*>(position, "Object", child);
    ASSERT_EQ(RunNode(position).myStatus, NodeResult::Status::Finished);
    ExpectNear(Get<Vector3f>(position, "Position"), {100.0f, 50.0f, 0.0f});

    auto& matrices = Make<SGNode_GetTransformMatrix>();
    Set<GameObject*>(matrices, "Object", child);
    ASSERT_EQ(RunNode(matrices).myStatus, NodeResult::Status::Finished);
    // The matrix outputs must equal the transform's own global and local matrices exactly.
    EXPECT_EQ(Get<Matrix4x4f>(matrices, "Global"), child->GetTransform().GetGlobalMatrix());
    EXPECT_EQ(Get<Matrix4x4f>(matrices, "Local"), child->GetTransform().GetLocalMatrix());

    auto& transform = Make<SGNode_GetTransformFromObject>();
    Set<GameObject*>(transform, "Object", child);
    ASSERT_EQ(RunNode(transform).myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(Get<Transform*>(transform, "Transform"), &child->GetTransform());

    auto& parentOf = Make<SGNode_GetParentTransform>();
    Set<GameObject*>(parentOf, "Child Object", child);
    ASSERT_EQ(RunNode(parentOf).myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(Get<Transform*>(parentOf, "Parent transform"), &parent->GetTransform());
    // A root's parent is null, and that is no error.
    Set<GameObject*>(parentOf, "Child Object", parent);
    ASSERT_EQ(RunNode(parentOf).myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(Get<Transform*>(parentOf, "Parent transform"), nullptr);
}

TEST_F(ObjectNodeTest, APointerToADeletedOrForeignObjectReadsAsNull)
{
    // doomed belongs to this test's manager, and foreign to a second manager that the graph's
    // owner is not part of.
    GameObject* doomed = myManager.CreateGameObject("Doomed");
    GameObjectManager elsewhere;
    GameObject* foreign = elsewhere.CreateGameObject("Foreign");
    auto& position = Make<SGNode_GetPosition>();
    auto& destroy = Make<SGNode_DestroyObject>();
    auto& set = Make<SGNode_SetPosition>();

    // Destroyed this frame: still an object of the scene.
    Set<GameObject*>(destroy, "Object", doomed);
    // Destroy only marks the object: a second destroy in the same frame still succeeds, and a
    // getter still reads the marked object.
    EXPECT_EQ(RunNode(destroy).myPin, "Done");
    EXPECT_TRUE(doomed->IsDestroyed());
    EXPECT_EQ(RunNode(destroy).myPin, "Done");
    Set<GameObject*>(position, "Object", doomed);
    EXPECT_EQ(RunNode(position).myStatus, NodeResult::Status::Finished);

    // Deleted by the update: the address held in the pin is no object any more.
    myManager.Update(1.0f / 30.0f);
    // After the update removed doomed, each node rejects the old address: getters and setters with
    // the object error, DestroyObject with its own text.
    EXPECT_EQ(RunNode(position).myError, ErrorOf(position, "Unable to access valid object!"));
    EXPECT_EQ(RunNode(destroy).myError, ErrorOf(destroy, "Unable to find game object"));
    Set<GameObject*>(set, "Object", doomed);
    EXPECT_EQ(RunNode(set).myError, ErrorOf(set, "Unable to access valid object!"));

    // An object alive in another manager is rejected the same way as a deleted one.
    Set<GameObject*>(position, "Object", foreign);
    EXPECT_EQ(RunNode(position).myError, ErrorOf(position, "Unable to access valid object!"));
    // DestroyObject reports a null object with the same text as a deleted one.
    Set<GameObject*>(destroy, "Object", nullptr);
    EXPECT_EQ(RunNode(destroy).myError, ErrorOf(destroy, "Unable to find game object"));
}

TEST_F(ObjectNodeTest, SetParentKeepsTheWorldPlaceAndRefusesCycles)
{
    GameObject* a = myManager.CreateGameObject("A");
    GameObject* b = myManager.CreateGameObject("B");
    GameObject* c = myManager.CreateGameObject("C");
    // a is both moved and turned 0.7 about y, so b keeps its world place only if its new local
    // values account for a's offset and turn.
    a->GetTransform().SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    a->GetTransform().SetRotation(Vector3f(0.0f, 0.7f, 0.0f));
    b->GetTransform().SetPosition(Vector3f(0.0f, 200.0f, 0.0f));
    c->GetTransform().SetPosition(Vector3f(5.0f, 5.0f, 5.0f));
    auto& node = Make<SGNode_SetParent>();

    Set<GameObject*>(node, "Child Object", b);
    Set<GameObject*>(node, "Parent Object", a);
    EXPECT_EQ(RunNode(node).myPin, "Output");
    EXPECT_EQ(b->GetTransform().GetParent(), &a->GetTransform());
    ExpectNear(b->GetTransform().GetPosition(), {0.0f, 200.0f, 0.0f}, 1e-3f);
    // The same parent again leaves it where it is.
    EXPECT_EQ(RunNode(node).myPin, "Output");
    ExpectNear(b->GetTransform().GetPosition(), {0.0f, 200.0f, 0.0f}, 1e-3f);

    // Parenting c under b builds the chain c to b to a that the cycle refusal below relies on.
    Set<GameObject*>(node, "Child Object", c);
    Set<GameObject*>(node, "Parent Object", b);
    EXPECT_EQ(RunNode(node).myPin, "Output");

    struct Refusal
    {
        GameObject* myChild;
        GameObject* myParent;
        const char* myMessage;
    };
    // The refused rows are a under itself, a under its own descendant c, a null child and a null
    // parent; the first two are both reported as a bad parent.
    for (const Refusal& row : std::vector<Refusal>{{a, a, "Unable to access valid parent object!"},
                                                   {a, c, "Unable to access valid parent object!"},
                                                   {nullptr, a, "Unable to access valid child object!"},
                                                   {a, nullptr, "Unable to access valid parent object!"}})
    {
        Set<GameObject*>(node, "Child Object", row.myChild);
        Set<GameObject*>(node, "Parent Object", row.myParent);
        EXPECT_EQ(RunNode(node).myError, ErrorOf(node, row.myMessage));
    }
    // The refusals changed nothing: a is still a root and c is still under b.
    EXPECT_EQ(a->GetTransform().GetParent(), nullptr);
    EXPECT_EQ(c->GetTransform().GetParent(), &b->GetTransform());
}

TEST_F(ObjectNodeTest, SettersWriteWorldValuesAndReportThem)
{
    GameObject* parent = myManager.CreateGameObject("Parent");
    GameObject* child = myManager.CreateGameObject("Child");
    // The parent is moved and turned after the child is attached, so the child's local and world
    // values differ.
    child->GetTransform().SetParent(&parent->GetTransform());
    parent->GetTransform().SetPosition(Vector3f(300.0f, -40.0f, 12.0f));
    parent->GetTransform().SetRotation(Vector3f(0.0f, 1.2f, 0.0f));

    auto& position = Make<SGNode_SetPosition>();
    Set<GameObject*>(position, "Object", child);
    Set<Vector3f>(position, "Position", Vector3f(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(RunNode(position).myPin, "Output");
    // New Position reports the world value written, and the child's world position matches it
    // despite the parent's offset and turn.
    ExpectNear(Get<Vector3f>(position, "New Position"), {10.0f, 20.0f, 30.0f}, 1e-3f);
    ExpectNear(child->GetTransform().GetPosition(), {10.0f, 20.0f, 30.0f}, 1e-3f);

    auto& rotation = Make<SGNode_SetRotation>();
    Set<GameObject*>(rotation, "Object", parent);
    Set<Vector3f>(rotation, "Rotation", Vector3f(0.5f, 1.0f, -0.25f));
    EXPECT_EQ(RunNode(rotation).myPin, "Output");
    ExpectNear(Get<Vector3f>(rotation, "New Rotation"), {0.5f, 1.0f, -0.25f});
    // A quarter turn about x is the Euler singularity, so the read-back is checked with a looser
    // 2e-3.
    Set<Vector3f>(rotation, "Rotation", Vector3f(std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f));
    EXPECT_EQ(RunNode(rotation).myPin, "Output");
    ExpectNear(Get<Vector3f>(rotation, "New Rotation"), {std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f}, 2e-3f);

    auto& matrix = Make<SGNode_SetTransformMatrix>();
    Set<GameObject*>(matrix, "Object", child);
    Set<Matrix4x4f>(matrix, "Matrix", Matrix4x4f());
    // Set Local with the identity puts the child exactly on its parent: its world position equals
    // the parent's, Get Local is the identity and Get Global is the parent's global matrix.
    EXPECT_EQ(RunNode(matrix, "Set Local").myPin, "Output");
    ExpectNear(child->GetTransform().GetPosition(), parent->GetTransform().GetPosition(), 1e-3f);
    EXPECT_EQ(Get<Matrix4x4f>(matrix, "Get Local"), Matrix4x4f());
    EXPECT_EQ(Get<Matrix4x4f>(matrix, "Get Global"), parent->GetTransform().GetGlobalMatrix());

    Matrix4x4f placed;
    // The translation goes in row 3, columns 0 to 2, as the world position of 7, 8, 9 after Set
    // Global confirms.
    placed(3, 0) = 7.0f;
    placed(3, 1) = 8.0f;
    placed(3, 2) = 9.0f;
    Set<Matrix4x4f>(matrix, "Matrix", placed);
    EXPECT_EQ(RunNode(matrix, "Set Global").myPin, "Output");
    ExpectNear(child->GetTransform().GetPosition(), {7.0f, 8.0f, 9.0f}, 1e-3f);

    // With a null object every setter fails with the object error; the matrix node needs a named
    // entry, here Set Global.
    for (ScriptGraphNode* node : std::vector<ScriptGraphNode*>{&position, &rotation, &matrix})
    {
        Set<GameObject*>(*node, "Object", nullptr);
        EXPECT_EQ(RunNode(*node, node == &matrix ? "Set Global" : nullptr).myError,
                  ErrorOf(*node, "Unable to access valid object!"));
    }
}

TEST_F(ObjectNodeTest, FadesCheckTheNameFirstThenTheOwnerAndItsInterface)
{
    ScriptGraph graph;
    // Source feeds both fade times, so its evaluation count shows whether a node reached its time
    // input before failing.
    ASSERT_TRUE(Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "SGNode_FadeInUIVisual"},
        {"id": 2, "type": "SGNode_FadeOutUIVisual", "pins": [{"name": "Visual", "value": "Title"}]},
        {"id": 3, "type": "Test_Source"}],
      "edges": [
        {"fromPin": "Value", "fromNode": 3, "toPin": "Fade-in time", "toNode": 1},
        {"fromPin": "Value", "fromNode": 3, "toPin": "Fade-out time", "toNode": 2}]})"));
    auto* fadeIn = Find<SGNode_FadeInUIVisual>(graph);
    auto* fadeOut = Find<SGNode_FadeOutUIVisual>(graph);
    auto* source = Find<SourceNode>(graph);
    ASSERT_TRUE(fadeIn && fadeOut && source);

    // Fade-in has no visual name and fails before reading its time, as Source's count of zero
    // shows.
    EXPECT_EQ(RunNode(*fadeIn).myError, ErrorOf(*fadeIn, "Unable to find UI visual name!"));
    EXPECT_EQ(source->myEvaluations, 0);
    // No owner.
    EXPECT_EQ(RunNode(*fadeOut).myError, ErrorOf(*fadeOut, "Invalid game object!"));
    // Fade-out has its name and pulls its time once before it finds no owner, so the time is read
    // ahead of the owner check.
    EXPECT_EQ(source->myEvaluations, 1);
    source->myFail = true;
    EXPECT_EQ(RunNode(*fadeOut).myError, ErrorOf(*fadeOut, "Unable to set fade-in time!"));
    source->myFail = false;
    // An owner outside any scene has no interface to fade.
    graph.SetOwner(myOwner);
    // With an owner set, the failure moves on to the UI manager's search for the named visual.
    EXPECT_EQ(RunNode(*fadeOut).myError, ErrorOf(*fadeOut, "UI manager could not find visual to fade in!"));
}
