// The game's script nodes on real gameplay objects: the camera-sequence nodes on a camera with
// its sequencer and controller, resets, entity states and waypoints.

#include "GameplayTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/CameraSequenceAsset.h"
#include "assets/CameraSettingsAsset.h"
#include "assets/ScriptGraphAsset.h"
#include "engine/GameOptions.h"
#include "foundation/EasingType.h"
#include "foundation/EntityStateType.h"
#include "foundation/FocusType.h"
#include "foundation/WaypointType.h"
#include "gameplay/BaseControllerComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/interactables/LeverComponent.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "gameplay/nodes/SGNode_ChangeEntityState.h"
#include "gameplay/nodes/SGNode_GetWaypoint.h"
#include "gameplay/nodes/SGNode_QueueCameraSequence.h"
#include "gameplay/nodes/SGNode_ResetLever.h"
#include "gameplay/nodes/SGNode_ResetMovingPlatform.h"
#include "gameplay/nodes/SGNode_ResetObjectTransform.h"
#include "gameplay/nodes/SGNode_SetLeverState.h"
#include "gameplay/nodes/SGNode_SetLeverToggleState.h"
#include "gameplay/nodes/SGNode_StartCameraSequence.h"
#include "gameplay/nodes/SGNode_StartSeqToPos.h"
#include "gameplay/player/ResetComponent.h"
#include "graphics/assets/UILayoutAsset.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/CamSequencerComponent.h"
#include "scene/SceneUIManager.h"
#include "scene/WaypointComponent.h"
#include "scripting/PinValue.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphArguments.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/nodes/SGNode_FadeInUIVisual.h"
#include "scripting/nodes/SGNode_FadeOutUIVisual.h"
#include "scripting/nodes/ScriptNodeLibrary.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

using namespace GameplayTest;
using CommonUtilities::Vector3f;

namespace
{
// The game's registration, once per process, in the start-up order.
void RegisterGameScript()
{
    // A function-local static is initialised once per process, so each fixture's SetUp can call
    // this freely and the game's pin types and nodes are added to the schema only the first time.
    static const bool registered = [] {
        // The engine's library registrars are installed only when no schema is registered yet;
        // when one already exists, the game's additions below go onto that schema.
        if (!ScriptGraphSchema::IsRegistered())
            ScriptNodeLibrary::InstallRegistrars();
        // The enum pin types are registered before the nodes, the same order the game uses at
        // start-up; both calls target the schema that Get(false) returns.
        RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
        RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
        return true;
    }();
    (void)registered;
}

// Reads a whole file as bytes into a string; a file that cannot be opened leaves the stream failed
// and yields an empty string rather than an exception.
std::string ReadAssetText(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes a value into a node's named pin through the pin value's typed Get; a null pointer means
// the pin holds another type. Because this is a void helper, a failing ASSERT returns only from
// the helper and the test goes on with the pin unchanged.
template <typename V>
void Set(ScriptGraphNode& aNode, const char* aPin, const V& aValue)
{
    V* value = aNode.GetPinByName(aPin).GetValue().template Get<V>();
    ASSERT_NE(value, nullptr) << aPin;
    *value = aValue;
}

// The pin's value becomes an Integer, which no read of another type accepts.
void MakeUnreadable(ScriptGraphNode& aNode, const char* aPin)
{
    // The whole pin value is replaced with a fresh Integer, so its held type changes; a later
    // typed read of the pin's own type then finds nothing. This differs from Set, which writes
    // through the existing type.
    aNode.GetPinByName(aPin).GetValue() = PinValue::CreateOf<std::int32_t>();
}

// "" on an error, else the exec output taken ("-" for none).
std::string RunNode(ScriptGraphNode& aNode)
{
    // myPin starts at -1 so that a node that takes no exec output leaves it there; FindPin then
    // finds nothing and the helper returns "-", which the waypoint test relies on.
    NodeResult result;
    result.myPin = -1;
    aNode.Execute(result, 0, false);
    // Every error is folded into "", so the tests compare the node's GetLastError separately to
    // tell errors apart.
    if (result.myStatus == NodeResult::Status::Error)
        return "";
    const ScriptGraphPin* pin = aNode.FindPin(result.myPin);
    return pin != nullptr ? pin->GetName() : "-";
}

std::string ErrorOf(const ScriptGraphNode& aNode, const std::string& aMessage)
{
    // Builds the text a node stores as its error: the message, then " Node: " and the display
    // name; for example "Cannot find sequence name! Node: Start Camera Sequence".
    return aMessage + " Node: " + std::string(aNode.GetDisplayName());
}

// Takes every state but Dead.
class RefusesDeathController : public BaseControllerComponent
{
public:
    // Refuses Dead and keeps the state it has, so a test can check that a node reports the state
    // the controller really holds, not the one it asked for. The previous state is saved before
    // the current one is overwritten.
    void SetState(EntityStateType aState) override
    {
        if (aState == EntityStateType::Dead)
            return;
        myPreviousState = myCurrentState;
        myCurrentState = aState;
    }
    // Nothing to restore; the override exists only because the base class requires a Reset.
    void Reset() override {}
};

class GameScriptNodeTest : public SceneFixture
{
protected:
    // Order matters: the registration must exist before nodes are made, the camera settings file
    // must be in the tree before Scan registers the assets, and the owner gives the graph's nodes
    // a scene to search.
    void SetUp() override
    {
        SceneFixture::SetUp();
        RegisterGameScript();
        // The engine keeps a pointer to myOptions, a fixture member that lives for the whole test.
        EngineTestAccess::SetGameOptions(myEngine.Get(), &myOptions);
        myTree.WriteAsset("Settings/CSET_CameraSettings.json",
                          ReadAssetText(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Settings" /
                                        "CSET_CameraSettings.json"));
        // Both camera asset kinds use ".json", so camera settings and camera sequences are each
        // found by name after this scan.
        Scan([](AssetRegistry& aRegistry) {
            aRegistry.RegisterAssetType<CameraSettingsAsset>(".json");
            aRegistry.RegisterAssetType<CameraSequenceAsset>(".json");
        });
        myOwner = Create("Owner");
        // Nodes that look up tagged objects reach the scene through this owner; the tests call
        // myOwner->GetManager() the same way.
        myGraph.SetOwner(myOwner);
    }
    template <typename T>
    T& Make()
    {
        // Nodes are made by type through the fixture's graph, so each runs with that graph's
        // owner; the static_cast relies on CreateNode returning a node of the type asked for.
        auto* node = static_cast<T*>(myGraph.CreateNode(typeid(T)));
        EXPECT_NE(node, nullptr);
        return *node;
    }
    // A camera as the game's factory makes one: tagged, with a sequencer and the controller.
    GameObject* AddCamera(bool aWithSequencer = true, bool aWithController = true)
    {
        // The "Camera" tag is how the nodes and the tests find the camera; with both flags false
        // it is a tagged object with neither component, which the first test uses.
        GameObject* camera = Create("Camera");
        camera->AddTag("Camera");
        if (aWithSequencer)
            camera->AddComponent<CamSequencerComponent>();
        if (aWithController)
            myController = camera->AddComponent<GameCameraControllerComponent>();
        // A zero-length frame starts the new components before any node looks for them, without
        // advancing time.
        Frame(0.0f);
        return camera;
    }

    GameOptions myOptions;
    GameObject* myOwner = nullptr;
    ScriptGraph myGraph;
    GameCameraControllerComponent* myController = nullptr;
};
} // namespace

// Checks the camera nodes' lookups in order: no tagged camera, then a camera lacking the component
// each node needs, then an unknown sequence asset. The queue node needs the sequencer, the
// move-to-position node the controller.
TEST_F(GameScriptNodeTest, CameraNodesNeedTheSceneCameraAndTheRightComponent)
{
    auto& queue = Make<SGNode_QueueCameraSequence>();
    auto& start = Make<SGNode_StartCameraSequence>();
    auto& towards = Make<SGNode_StartSeqToPos>();
    GameObject* from = Create("From");
    GameObject* to = Create("To");
    Set<Transform*>(towards, "StartTransform", &from->GetTransform());
    Set<Transform*>(towards, "EndTransform", &to->GetTransform());
    Set<float>(towards, "Speed", 600.0f);

    // No camera in the scene.
    EXPECT_EQ(RunNode(queue), "");
    EXPECT_EQ(queue.GetLastError(), ErrorOf(queue, "Cannot access valid camera sequencer!"));
    EXPECT_EQ(RunNode(towards), "");
    EXPECT_EQ(towards.GetLastError(), ErrorOf(towards, "Cannot access valid game camera controller!"));

    // A camera without either component.
    AddCamera(false, false);
    EXPECT_EQ(RunNode(queue), "");
    EXPECT_EQ(queue.GetLastError(), ErrorOf(queue, "Cannot access valid camera sequencer!"));
    EXPECT_EQ(RunNode(towards), "");
    EXPECT_EQ(towards.GetLastError(), ErrorOf(towards, "Cannot access valid game camera controller!"));

    // An unknown asset is reported before the other pins are read.
    Set<std::string>(start, "Sequence name", "CSQ_NoSuchSequence");
    // "Local space" is made unreadable so that reading it would fail differently; getting the
    // asset error instead shows the name is resolved first.
    MakeUnreadable(start, "Local space");
    EXPECT_EQ(RunNode(start), "");
    EXPECT_EQ(start.GetLastError(), ErrorOf(start, "Cannot find a camera sequence asset matching the selected name!"));
    // With the name pin itself unreadable the node fails before any asset lookup, with its own
    // message.
    MakeUnreadable(start, "Sequence name");
    EXPECT_EQ(RunNode(start), "");
    EXPECT_EQ(start.GetLastError(), "Cannot find sequence name! Node: Start Camera Sequence");
}

// In world space one run puts exactly one sequence into the sequencer's queue; switching to local
// space makes the node read the reference pin, whose unreadable value is reported as missing.
TEST_F(GameScriptNodeTest, QueueAndStartTowardsReachTheSequencerAndTheController)
{
    AddCamera();
    auto& queue = Make<SGNode_QueueCameraSequence>();
    Set<std::string>(queue, "Sequence name", "CSQ_Gym_Flyover");
    // World space: the reference pin is never read, so an unreadable one is no error.
    MakeUnreadable(queue, "Reference transform");
    EXPECT_EQ(RunNode(queue), "Output");
    EXPECT_FALSE(queue.HasError());
    // The camera is found through the owner's manager by tag, the same way the nodes find it.
    GameObject* camera = myOwner->GetManager()->FindGameObjectWithTag("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetComponent<CamSequencerComponent>()->GetQueue().GetCount(), 1);
    Set<bool>(queue, "Local space", true);
    EXPECT_EQ(RunNode(queue), "");
    EXPECT_EQ(queue.GetLastError(), ErrorOf(queue, "Missing reference object transform!"));

    auto& towards = Make<SGNode_StartSeqToPos>();
    // With no pins set, the start transform is the first thing checked.
    EXPECT_EQ(RunNode(towards), "");
    EXPECT_EQ(towards.GetLastError(), ErrorOf(towards, "Missing start transform!"));
    GameObject* from = Create("Player");
    GameObject* to = Create("Overlook");
    Set<Transform*>(towards, "StartTransform", &from->GetTransform());
    Set<Transform*>(towards, "EndTransform", &to->GetTransform());
    to->GetTransform().SetPosition(Vector3f(0.0f, 300.0f, 1200.0f));
    Set<float>(towards, "Speed", 600.0f);
    Set<FocusType>(towards, "Focus", FocusType::Free);
    // A free move never reads the tag.
    MakeUnreadable(towards, "Look-At Object Tag");
    Set<EasingType>(towards, "Easing", EasingType::InOutSine);
    EXPECT_EQ(RunNode(towards), "Output");
    // A successful move hands the camera to the sequence, which the controller shows as Sequence
    // mode.
    EXPECT_EQ(myController->GetMode(), GameCameraMode::Sequence);
    Set<FocusType>(towards, "Focus", FocusType::LookAt);
    // With LookAt the tag pin is now read, and its unreadable value is reported as a missing tag.
    EXPECT_EQ(RunNode(towards), "");
    EXPECT_EQ(towards.GetLastError(), ErrorOf(towards, "Missing tag for look-at object!"));
}

TEST_F(GameScriptNodeTest, ResetsPutObjectsBackOrSayWhyNot)
{
    GameObject* platform = Create("MovingPlatform_1");
    platform->GetTransform().SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    platform->AddComponent<ResetComponent>();
    GameObject* plain = Create("Plain");
    // The frame runs before the platform is moved, so the reset component keeps (100, 0, 0) as the
    // place to return to.
    Frame();
    platform->GetTransform().SetPosition(Vector3f(100.0f, 400.0f, 0.0f));

    auto& resetPlatform = Make<SGNode_ResetMovingPlatform>();
    // The default pin value counts as null and gets its own message; an unreadable pin gets a
    // different one below.
    EXPECT_EQ(RunNode(resetPlatform), "");
    EXPECT_EQ(resetPlatform.GetLastError(), ErrorOf(resetPlatform, "MovingPlatform was nullptr!"));
    MakeUnreadable(resetPlatform, "MovingPlatform");
    EXPECT_EQ(RunNode(resetPlatform), "");
    EXPECT_EQ(resetPlatform.GetLastError(), ErrorOf(resetPlatform, "Unable to access object!"));

    auto& reset = Make<SGNode_ResetObjectTransform>();
    Set<GameObject*>(reset, "Object", plain);
    // An object without a reset component is refused rather than left silently in place.
    EXPECT_EQ(RunNode(reset), "");
    EXPECT_EQ(reset.GetLastError(), ErrorOf(reset, "Object was not resettable!"));
    Set<GameObject*>(reset, "Object", platform);
    EXPECT_EQ(RunNode(reset), "Output");
    EXPECT_LT((platform->GetTransform().GetPosition() - Vector3f(100.0f, 0.0f, 0.0f)).Length(), 0.01f);
}

// The node writes the controller's state after the change to its "Current State" output; a refused
// change still takes "Output" and reports the state the controller stayed in.
TEST_F(GameScriptNodeTest, ChangeEntityStateShowsTheStateTheControllerIsIn)
{
    GameObject* player = Create("Player");
    player->AddComponent<RefusesDeathController>();
    auto& node = Make<SGNode_ChangeEntityState>();
    Set<GameObject*>(node, "Player/Enemy", player);
    Set<EntityStateType>(node, "New State", EntityStateType::AbilityPickUp);
    EXPECT_EQ(RunNode(node), "Output");
    EXPECT_EQ(*node.GetPinByName("Current State").GetValue().Get<EntityStateType>(), EntityStateType::AbilityPickUp);
    // Refused: the output shows the state it stayed in.
    Set<EntityStateType>(node, "New State", EntityStateType::Dead);
    EXPECT_EQ(RunNode(node), "Output");
    EXPECT_EQ(*node.GetPinByName("Current State").GetValue().Get<EntityStateType>(), EntityStateType::AbilityPickUp);

    // The owner has no controller, so the node cannot find one and fails with its retrieval
    // message.
    Set<GameObject*>(node, "Player/Enemy", myOwner);
    EXPECT_EQ(RunNode(node), "");
    EXPECT_EQ(node.GetLastError(), ErrorOf(node, "Couldn't retrieve game object"));
}

TEST_F(GameScriptNodeTest, GetWaypointFindsTheTaggedWaypointOfTheIndex)
{
    // An index below zero makes an object with only the waypoint tag and no waypoint component;
    // other calls add a typed, indexed component as the level does.
    auto addWaypoint = [&](const char* aName, const char* aType, int anIndex, const Vector3f& aPosition) {
        GameObject* object = Create(aName);
        object->GetTransform().SetPosition(aPosition);
        object->AddTag((std::string("Waypoint_") + aType).c_str());
        if (anIndex >= 0)
        {
            auto* waypoint = object->AddComponent<WaypointComponent>();
            waypoint->SetType(aType);
            waypoint->SetIndex(anIndex);
        }
    };
    // This object carries the Platform tag but no component, so the node must not take it for a
    // waypoint.
    addWaypoint("NotAWaypoint", "Platform", -1, {9.0f, 9.0f, 9.0f});
    addWaypoint("Platform_1", "Platform", 1, {0.0f, 0.0f, 100.0f});
    // Same index as the expected waypoint but another type, so matching by index alone would pick
    // the wrong object.
    addWaypoint("Camera_2", "Camera", 2, {5.0f, 5.0f, 5.0f});
    addWaypoint("Platform_2", "Platform", 2, {0.0f, 250.0f, 100.0f});

    auto& node = Make<SGNode_GetWaypoint>();
    Set<std::int32_t>(node, "Index", 2);
    Set<WaypointType>(node, "Type", WaypointType::Platform);
    // The node takes no exec output, so RunNode reports "-"; the position comes from its
    // "Waypoint" pin.
    EXPECT_EQ(RunNode(node), "-");
    EXPECT_EQ(*node.GetPinByName("Waypoint").GetValue().Get<Vector3f>(), Vector3f(0.0f, 250.0f, 100.0f));

    struct Failure
    {
        std::int32_t myIndex;
        WaypointType myType;
        const char* myMessage;
    };
    // Rows: a negative index, the INVALID type, an index no object has, and a type with no tagged
    // objects; the last two share one message.
    for (const Failure& row : {Failure{-1, WaypointType::Platform, "Unable to find valid waypoint index!"},
                               Failure{2, WaypointType::INVALID, "Unable to find valid waypoint type!"},
                               Failure{3, WaypointType::Platform, "Unable to access valid waypoint data!"},
                               Failure{1, WaypointType::Watcher, "Unable to access valid waypoint data!"}})
    {
        Set<std::int32_t>(node, "Index", row.myIndex);
        Set<WaypointType>(node, "Type", row.myType);
        EXPECT_EQ(RunNode(node), "");
        EXPECT_EQ(node.GetLastError(), ErrorOf(node, row.myMessage));
    }
}

namespace
{
// Reads a file's bytes; a file that cannot be opened gives an empty vector, which the callers
// assert against.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The runtime's lines while alive.
struct RuntimeLines
{
    // Swaps in a sink that collects each runtime line, keeping the sink it replaced. The lambda
    // holds this, so the object must stay where it was made while it is alive.
    RuntimeLines()
    {
        myPrevious = ScriptGraphOutput::ExchangeSink([this](std::string_view aLine) { myLines.emplace_back(aLine); });
    }
    // Restoring the previous sink on destruction keeps later tests' output going where it went
    // before.
    ~RuntimeLines() { ScriptGraphOutput::SetSink(std::move(myPrevious)); }
    std::vector<std::string> myLines;
    ScriptGraphOutput::Sink myPrevious;
};

// Folder of the content tool's compiled graphs, shared by every test below.
const std::filesystem::path GeneratedGraphs = std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Graphs";

// The content tool's graph as the asset a script component takes.
std::shared_ptr<ScriptGraphAsset> GraphAsset(const std::string& aName)
{
    // The asset carries the raw graph bytes as its resource; a missing file gives an empty
    // resource.
    auto asset = std::make_shared<ScriptGraphAsset>();
    asset->myName = aName;
    asset->myResource = std::make_unique<std::vector<std::uint8_t>>(ReadBytes(GeneratedGraphs / (aName + ".graph")));
    return asset;
}
} // namespace

// Each graph starts by an entry point its object raises: the script component's "InitializeEvent"
// (a plain object, a level's moving platform), the activatable trigger's "BeginEvent", the lever's
// and the player's events. A "BeginEvent" on a graph no trigger carries would never run. The
// crystals' graphs run nothing: a crystal keeps the turn its level gives it, along which it turns
// the player who takes it (its idle clip turns the column).
TEST_F(GameScriptNodeTest, EveryGameGraphLoadsWithoutAWarningAndStartsByItsObjectsEvent)
{
    // Each row names a compiled graph and the entry points it must have; every other candidate
    // name must be absent.
    struct Row
    {
        const char* myName;
        std::vector<const char*> myEntries;
    };
    const Row rows[] = {
        {"VS_Pickup_0", {}},
        {"VS_Pickup_1", {}},
        {"VS_Pickup_2", {}},
        {"SG_MainMenu", {"InitializeEvent", "TickEvent"}},
        {"SG_LevelStart", {"InitializeEvent", "TickEvent"}},
        {"SG_ScriptGym_Camera", {"InitializeEvent"}},
        {"SG_Gate", {"BeginEvent", "TickEvent"}},
        {"SG_VFXGym", {"BeginEvent"}},
        {"SG_Lever_Platform", {"InitializeEvent", "LeverPull", "TickEvent", "ResetEvent"}},
        {"SG_PlatformPatrol", {"InitializeEvent", "TickEvent"}},
        {"ScriptedEvent", {"TriggerPickup", "TriggerInteraction"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.myName);
        const std::vector<std::uint8_t> bytes = ReadBytes(GeneratedGraphs / (std::string(row.myName) + ".graph"));
        ASSERT_FALSE(bytes.empty()) << "the content target compiles " << row.myName;
        // The collector is made before the graph, so the graph is destroyed first and every line
        // it prints while loading or being destroyed is caught.
        RuntimeLines lines;
        ScriptGraph graph;
        EXPECT_TRUE(graph.LoadGraphJson(bytes));
        // Google Test evaluates the streamed message only on failure, so front() is read only when
        // there is at least one line.
        EXPECT_TRUE(lines.myLines.empty()) << lines.myLines.front();
        // "Begin" is in the candidates but in no row, so every graph is checked not to use it in
        // place of "BeginEvent".
        for (const char* entry : {"InitializeEvent", "TickEvent", "ResetEvent", "BeginEvent", "Begin", "LeverPull",
                                  "TriggerPickup", "TriggerInteraction"})
        {
            const bool expected = std::find_if(row.myEntries.begin(), row.myEntries.end(), [entry](const char* aName) {
                                      return std::string_view(aName) == entry;
                                  }) != row.myEntries.end();
            EXPECT_EQ(graph.HasEntryPoint(entry), expected) << entry;
        }
    }
}

TEST_F(GameScriptNodeTest, SetLeverToggleStateTurnsTheHandleAQuarterTurnInASecond)
{
    GameObject* leverObject = Create("Lever_1");
    auto* lever = leverObject->AddComponent<LeverComponent>();
    // The frame lets the lever start, which is when its handle appears.
    Frame();
    ASSERT_NE(lever->GetHandle(), nullptr);
    const Quaternion rest = lever->GetHandle()->GetTransform().GetLocalRotation();

    auto& node = Make<SGNode_SetLeverToggleState>();
    Set<GameObject*>(node, "Lever", leverObject);
    Set<bool>(node, "Set state", true);
    EXPECT_EQ(RunNode(node), "Output");
    EXPECT_TRUE(*node.GetPinByName("Get toggle state").GetValue().Get<bool>());
    EXPECT_TRUE(lever->GetToggleState());
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    const Quaternion turned = lever->GetHandle()->GetTransform().GetLocalRotation();
    // The absolute value treats q and -q as the same rotation, and min keeps rounding above 1 out
    // of acos; for a quarter turn the dot is cos(pi/4) = 0.7071 and 2 * acos(0.7071) = pi/2.
    const float dot = std::fabs(rest.w * turned.w + rest.x * turned.x + rest.y * turned.y + rest.z * turned.z);
    EXPECT_NEAR(2.0f * std::acos(std::min(1.0f, dot)), std::numbers::pi_v<float> / 2.0f, 1e-3f);

    auto& state = Make<SGNode_SetLeverState>();
    Set<GameObject*>(state, "Lever", leverObject);
    Set<bool>(state, "Interactable?", false);
    EXPECT_EQ(RunNode(state), "Output");
    EXPECT_FALSE(lever->IsInteractable());
    // The "Current state" output mirrors the lever's interactable flag after the change.
    EXPECT_FALSE(*state.GetPinByName("Current state").GetValue().Get<bool>());
    Set<GameObject*>(state, "Lever", myOwner);
    EXPECT_EQ(RunNode(state), "");
    EXPECT_EQ(state.GetLastError(), ErrorOf(state, "Object is not a lever!"));
}

TEST_F(GameScriptNodeTest, ResetLeverClearsTheFlagsEvenWhenItCannotPutTheLeverBack)
{
    GameObject* leverObject = Create("Lever_2");
    auto* lever = leverObject->AddComponent<LeverComponent>();
    Frame();
    lever->SetToggleState(true);
    lever->SetInteractable(false);
    auto& node = Make<SGNode_ResetLever>();
    Set<GameObject*>(node, "Lever", leverObject);
    // Without a reset component the node fails, yet the checks below show it has already cleared
    // the toggle and made the lever interactable again.
    EXPECT_EQ(RunNode(node), "");
    EXPECT_EQ(node.GetLastError(), ErrorOf(node, "Object was not resettable!"));
    EXPECT_FALSE(lever->GetToggleState());
    EXPECT_TRUE(lever->IsInteractable());

    leverObject->AddComponent<ResetComponent>();
    // The frame lets the new reset component record the lever's pose at the origin before the
    // move.
    Frame();
    leverObject->GetTransform().SetPosition(Vector3f(0.0f, 50.0f, 0.0f));
    EXPECT_EQ(RunNode(node), "Output");
    EXPECT_LT(leverObject->GetTransform().GetPosition().Length(), 0.01f);
    Set<GameObject*>(node, "Lever", nullptr);
    EXPECT_EQ(RunNode(node), "");
    EXPECT_EQ(node.GetLastError(), ErrorOf(node, "Unable to access valid object!"));
}

// The platform is found by its "MovingPlatform" tag and moved as a kinematic body; both objects
// have reset components so the graph's ResetEvent can put them back.
TEST_F(GameScriptNodeTest, ALeverPullMovesItsPlatformByTheOffsetAndTheResetPutsBothBack)
{
    GameObject* platform = Create("MovingPlatform_1");
    platform->AddTag("MovingPlatform");
    platform->GetTransform().SetPosition(Vector3f(500.0f, 0.0f, 0.0f));
    platform->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    platform->AddComponent<ResetComponent>();
    GameObject* leverObject = Create("Lever_1");
    auto* lever = leverObject->AddComponent<LeverComponent>();
    leverObject->AddComponent<ResetComponent>();
    Frame();

    ScriptGraph graph;
    ASSERT_TRUE(graph.LoadGraphJson(ReadBytes(GeneratedGraphs / "SG_Lever_Platform.graph")));
    ASSERT_TRUE(graph.SetOwner(leverObject));
    RuntimeLines lines;
    // The graph must be initialised before the lever pulls; the entry point runs synchronously.
    ASSERT_TRUE(graph.RunEntryPoint("InitializeEvent", nullptr));
    auto pull = [&](bool aToggle) {
        // The pull passes the lever's toggle as the "Toggle" argument: true moves the platform
        // out, false brings it back.
        ScriptGraphArguments arguments;
        PinValue toggle = PinValue::CreateOf<bool>();
        *toggle.Get<bool>() = aToggle;
        arguments.insert_or_assign("Toggle", std::move(toggle));
        ASSERT_TRUE(graph.RunEntryPoint("LeverPull", &arguments));
    };
    // Frames of 1/30 s drive the node through the engine timer; its ticks come from the graph's tick event.
    auto seconds = [&](float aSeconds) {
        // Adding 0.5 before the truncating cast rounds to the nearest frame count, so 1.1 s gives
        // 33 frames even when 1.1f * 30 comes out a little under 33.
        for (int frame = 0; frame < static_cast<int>(aSeconds * 30.0f + 0.5f); ++frame)
        {
            // 1e9 / 30 = 33,333,333.3 ns, so each frame advances the timer by 33,333,333 ns.
            myNow += static_cast<std::int64_t>(1e9 / 30.0 + 0.5);
            myTimer.UpdateAt(myNow);
            ScriptGraphArguments arguments;
            PinValue delta = PinValue::CreateOf<float>();
            *delta.Get<float>() = myTimer.GetDeltaTime();
            arguments.insert_or_assign("Delta Time", std::move(delta));
            ASSERT_TRUE(graph.RunEntryPoint("TickEvent", &arguments));
        }
    };
    pull(true);
    seconds(1.0f);
    // Half of the 300 cm in half of the 2 s.
    EXPECT_NEAR(platform->GetTransform().GetPosition().y, 150.0f, 3.0f);
    // 30 + 33 frames is 2.1 s, just past the 2 s move, so the platform has stopped at its full 300
    // cm offset.
    seconds(1.1f);
    EXPECT_LT((platform->GetTransform().GetPosition() - Vector3f(500.0f, 300.0f, 0.0f)).Length(), 0.5f);
    pull(false);
    seconds(2.1f);
    EXPECT_LT((platform->GetTransform().GetPosition() - Vector3f(500.0f, 0.0f, 0.0f)).Length(), 0.5f);

    pull(true);
    seconds(0.5f);
    lever->SetToggleState(true);
    lever->SetInteractable(false);
    // The reset arrives in the middle of a move: the platform goes back to its start and the
    // lever's flags are cleared at once.
    ASSERT_TRUE(graph.RunEntryPoint("ResetEvent", nullptr));
    EXPECT_LT((platform->GetTransform().GetPosition() - Vector3f(500.0f, 0.0f, 0.0f)).Length(), 0.01f);
    EXPECT_FALSE(lever->GetToggleState());
    EXPECT_TRUE(lever->IsInteractable());
    // Aborted: later ticks leave the platform where the reset put it.
    seconds(0.5f);
    EXPECT_LT((platform->GetTransform().GetPosition() - Vector3f(500.0f, 0.0f, 0.0f)).Length(), 0.01f);
    EXPECT_TRUE(lines.myLines.empty()) << lines.myLines.front();
}

namespace
{
// The game's scene UI on the fixture's scene, built from a level's own generated layout. This
// suite has no graphics engine to make material instances, and the layout drops an object whose
// material it cannot make: the objects are taken without their materials.
class GameGraphUITest : public GameScriptNodeTest
{
protected:
    void SetUp() override
    {
        // The factory is installed before the base SetUp and removed after the base TearDown, so
        // it spans the whole life of the base fixture.
        SceneUIManager::InstallFactory(&UIManager::Create);
        GameScriptNodeTest::SetUp();
        myUI = UIManager::Of(myScene.get());
        ASSERT_NE(myUI, nullptr);
        nlohmann::json level = nlohmann::json::parse(
            ReadAssetText(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "UI" / "UI_Level1.json"));
        // at throws when the layout has no "Objects" array; erase of a key an object lacks does
        // nothing.
        for (nlohmann::json& object : level.at("Objects"))
        {
            object.erase("MasterMaterial");
            object.erase("Overwrite");
        }
        auto layout = std::make_shared<UILayoutAsset>();
        layout->myName = "UI_Level1";
        // The edited layout is written into the test tree and loaded from there, so the generated
        // file itself stays untouched.
        ASSERT_TRUE(layout->Load(myTree.Write("UI_Level1.json", level.dump())));
        myUI->SetLayout(layout);
        ASSERT_TRUE(myUI->BuildFromLayout());
    }
    void TearDown() override
    {
        GameScriptNodeTest::TearDown();
        SceneUIManager::InstallFactory(nullptr);
    }
    // The visual's tint alpha; -1 when the layout has no such visual.
    float Alpha(const char* aName) const
    {
        // -1 is outside any tint alpha, so a missing visual cannot pass for a transparent one.
        const UI_Object2D* visual = myUI->GetVisual(aName);
        return visual != nullptr ? visual->GetTint().w : -1.0f;
    }
    bool Visible(const char* aName) const
    {
        const UI_Object2D* visual = myUI->GetVisual(aName);
        return visual != nullptr && visual->IsVisible();
    }

    UIManager* myUI = nullptr;
};

// Builds the arguments the player's events take: the pickup index, a default device type and
// Interact set to true; the same set also serves the interaction event.
ScriptGraphArguments PickupArguments(std::int32_t aPickup)
{
    ScriptGraphArguments arguments;
    PinValue pickup = PinValue::CreateOf<std::int32_t>();
    *pickup.Get<std::int32_t>() = aPickup;
    arguments.insert_or_assign("Pickup", std::move(pickup));
    arguments.insert_or_assign("DeviceType", PinValue::CreateOf<std::int32_t>());
    PinValue interact = PinValue::CreateOf<bool>();
    *interact.Get<bool>() = true;
    arguments.insert_or_assign("Interact", std::move(interact));
    return arguments;
}
} // namespace

// The player's graph: a pickup puts the player into the pickup state and fades its ability card in
// over the level's UI; the interaction afterwards fades that card out and hands the player back.
TEST_F(GameGraphUITest, ScriptedEventShowsThePickedUpAbilityAndReturnsThePlayerToIdle)
{
    GameObject* player = Create("Player");
    auto* controller = player->AddComponent<RefusesDeathController>();
    // Starting airborne makes the pickup's change to AbilityPickUp visible; this controller
    // refuses only Dead.
    controller->SetState(EntityStateType::Airborne);
    Frame();
    for (const char* card : {"Ability_0", "Ability_1", "Ability_2"})
        ASSERT_FALSE(Visible(card)) << card << " starts hidden";

    ScriptGraph graph;
    ASSERT_TRUE(graph.LoadGraphJson(ReadBytes(GeneratedGraphs / "ScriptedEvent.graph")));
    ASSERT_TRUE(graph.SetOwner(player));
    RuntimeLines lines;
    ScriptGraphArguments arguments = PickupArguments(1);
    ASSERT_TRUE(graph.RunEntryPoint("TriggerPickup", &arguments));
    EXPECT_EQ(controller->GetCurrentState(), EntityStateType::AbilityPickUp);
    // The graph keeps the last pickup's index in a variable, which the later interaction reads to
    // know which card to fade out.
    EXPECT_EQ(*graph.FindVariable("LastPickup")->GetValue().Get<std::int32_t>(), 1);
    ASSERT_TRUE(Visible("Ability_1"));
    // A fade record that is not fading out means the card is fading in.
    const UIFadeRecord* fade = myUI->GetFade(myUI->GetVisual("Ability_1"));
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->myIsFadingOut);
    EXPECT_FALSE(Visible("Ability_0"));
    EXPECT_FALSE(Visible("Ability_2"));
    // Half a second of frames: the card is in.
    for (int frame = 0; frame < 15; ++frame)
        Frame();
    EXPECT_GT(Alpha("Ability_1"), 0.3f);
    EXPECT_LT(Alpha("Ability_1"), 0.7f);
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_FLOAT_EQ(Alpha("Ability_1"), 1.0f);

    // The same arguments drive the interaction, which returns the player to Idle and turns the
    // card's fade to a fade-out.
    ASSERT_TRUE(graph.RunEntryPoint("TriggerInteraction", &arguments));
    EXPECT_EQ(controller->GetCurrentState(), EntityStateType::Idle);
    fade = myUI->GetFade(myUI->GetVisual("Ability_1"));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->myIsFadingOut);
    for (int frame = 0; frame < 45; ++frame)
        Frame();
    EXPECT_FALSE(Visible("Ability_1"));
    EXPECT_TRUE(lines.myLines.empty()) << lines.myLines.front();

    // Another pickup shows its own card only.
    arguments = PickupArguments(2);
    ASSERT_TRUE(graph.RunEntryPoint("TriggerPickup", &arguments));
    EXPECT_TRUE(Visible("Ability_2"));
    EXPECT_FALSE(Visible("Ability_1"));
}

// The fades on the level's own layout: a fade-in runs from clear to its full tint in its time, a
// fade-out hides the visual at its end, and a name the layout lacks is the node's error.
TEST_F(GameGraphUITest, TheFadeNodesRunTheLayoutsVisualsFades)
{
    auto& in = Make<SGNode_FadeInUIVisual>();
    Set<std::string>(in, "Visual", "Ability_0");
    Set<float>(in, "Fade-in time", 1.0f);
    EXPECT_EQ(RunNode(in), "Output");
    EXPECT_TRUE(Visible("Ability_0"));
    // The fade-in shows the visual at once, fully transparent, and raises its alpha over the fade
    // time.
    EXPECT_FLOAT_EQ(Alpha("Ability_0"), 0.0f);
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_NEAR(Alpha("Ability_0"), 0.5f, 0.05f);
    for (int frame = 0; frame < 40; ++frame)
        Frame();
    EXPECT_FLOAT_EQ(Alpha("Ability_0"), 1.0f);
    // Finished fades are removed, so no record is left for the visual.
    EXPECT_EQ(myUI->GetFade(myUI->GetVisual("Ability_0")), nullptr) << "the fade ended";

    auto& out = Make<SGNode_FadeOutUIVisual>();
    Set<std::string>(out, "Visual", "Ability_0");
    Set<float>(out, "Fade-out time", 0.5f);
    EXPECT_EQ(RunNode(out), "Output");
    for (int frame = 0; frame < 15; ++frame)
        Frame();
    EXPECT_TRUE(Visible("Ability_0"));
    EXPECT_LT(Alpha("Ability_0"), 0.6f);
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_FALSE(Visible("Ability_0"));
    // A hidden visual cannot fade out, and the layout has no "Ability_3".
    EXPECT_EQ(RunNode(out), "");
    EXPECT_EQ(out.GetLastError(), ErrorOf(out, "UI manager could not find visual to fade in!"));
    Set<std::string>(in, "Visual", "Ability_3");
    EXPECT_EQ(RunNode(in), "");
    EXPECT_EQ(in.GetLastError(), ErrorOf(in, "UI manager could not find visual to fade in!"));
}

// A platform shuttles between its two "Platform" waypoints, one leg in the graph's four seconds.
TEST_F(GameScriptNodeTest, PlatformPatrolShuttlesItsOwnerBetweenTheTwoPlatformWaypoints)
{
    // The stops are 2,400 cm apart along z, so a four-second leg covers 600 cm a second.
    const Vector3f first(0.0f, 0.0f, 5800.0f);
    const Vector3f second(0.0f, 0.0f, 8200.0f);
    for (int index : {1, 2})
    {
        GameObject* stop = Create(index == 1 ? "PlatformStop_1" : "PlatformStop_2");
        stop->GetTransform().SetPosition(index == 1 ? first : second);
        // Each stop needs the tag, the Platform type and its index, the same data GetWaypoint
        // matches on.
        stop->AddTag("Waypoint_Platform");
        auto* waypoint = stop->AddComponent<WaypointComponent>();
        waypoint->SetType("Platform");
        waypoint->SetIndex(index);
    }
    // As the level makes it: a kinematic body and the graph on its script component, which starts
    // it with the component and ticks it each frame.
    GameObject* platform = Create("Platform_3");
    platform->GetTransform().SetPosition(first);
    platform->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    auto* script = platform->AddComponent<ScriptGraphComponent>();
    // The graph starts with the script component and is ticked by it each frame, so only frames
    // drive it here.
    ASSERT_TRUE(script->AddGraph(GraphAsset("SG_PlatformPatrol")));
    RuntimeLines lines;
    // Frames of 1/30 s.
    auto seconds = [&](float aSeconds) {
        // Rounding to the nearest frame count, as in the lever test.
        for (int frame = 0; frame < static_cast<int>(aSeconds * 30.0f + 0.5f); ++frame)
            Frame(1.0f / 30.0f);
    };
    const auto z = [platform] { return platform->GetTransform().GetPosition().z; };
    // 2,400 cm in 4 s: 600 cm/s, 20 cm a frame (the first frame starts the objects).
    Frame(1.0f / 30.0f);
    seconds(2.0f);
    // The tolerance of 25 cm is just over one frame's 20 cm of travel, which allows for the
    // one-frame offset of the first step.
    EXPECT_NEAR(z(), 7000.0f, 25.0f) << "half way out";
    seconds(2.0f);
    EXPECT_NEAR(z(), 8200.0f, 25.0f) << "at the second stop";
    seconds(1.0f);
    // One second after reaching the far stop the platform is already 600 cm back, so it turns
    // without waiting.
    EXPECT_NEAR(z(), 7600.0f, 25.0f) << "and on the way back at once";
    seconds(3.0f);
    EXPECT_NEAR(z(), 5800.0f, 25.0f) << "back at the first stop";
    seconds(2.0f);
    EXPECT_NEAR(z(), 7000.0f, 25.0f) << "and out again";
    // The platform moves only along z; its height stays at the waypoints' 0.
    EXPECT_NEAR(platform->GetTransform().GetPosition().y, 0.0f, 1e-3f);
    EXPECT_TRUE(lines.myLines.empty()) << lines.myLines.front();
}

// The script gym's camera flies to the overlook looking at the player, with the flyover queued.
TEST_F(GameScriptNodeTest, ScriptGymCameraFliesToTheOverlookAndQueuesTheFlyover)
{
    AddCamera();
    Create("Player")->AddTag("Player");
    Frame();
    GameObject* camera = myOwner->GetManager()->FindGameObjectWithTag("Camera");
    ASSERT_NE(camera, nullptr);
    // The graph on a plain object's script component runs when the component starts.
    const auto run = [this] {
        GameObject* logic = Create("CameraLogic");
        EXPECT_TRUE(logic->AddComponent<ScriptGraphComponent>()->AddGraph(GraphAsset("SG_ScriptGym_Camera")));
        Frame();
    };
    RuntimeLines lines;
    // Without the overlook the move has no end, and the flyover is not queued.
    run();
    ASSERT_FALSE(lines.myLines.empty());
    // The last line printed names the missing end transform, which shows the move failed for lack
    // of the overlook.
    EXPECT_NE(lines.myLines.back().find("Missing end transform!"), std::string::npos) << lines.myLines.back();
    EXPECT_NE(myController->GetMode(), GameCameraMode::Sequence);
    // The failed move also stops the graph before the flyover is queued, so the queue stays empty.
    EXPECT_EQ(camera->GetComponent<CamSequencerComponent>()->GetQueue().GetCount(), 0);

    // Clearing the collected lines leaves only the second run's output to check.
    lines.myLines.clear();
    GameObject* overlook = Create("Overlook");
    overlook->AddTag("Overlook");
    overlook->GetTransform().SetPosition(Vector3f(0.0f, 600.0f, -900.0f));
    // The frame starts the overlook before the second run looks for it by tag.
    Frame();
    run();
    EXPECT_TRUE(lines.myLines.empty()) << lines.myLines.front();
    EXPECT_EQ(myController->GetMode(), GameCameraMode::Sequence);
    EXPECT_EQ(camera->GetComponent<CamSequencerComponent>()->GetQueue().GetCount(), 1);
}
