/*
 * Checks that an EventTriggerComponent on a kinematic trigger box posts its event to the global
 * event manager once for each time a body enters it, and that the event only reaches listeners
 * after the manager's next dispatch. The fixture builds the volume and a ball, and subscribes its
 * own listener by the hash of an event name. Received() dispatches before polling, so every check
 * sees only what the frames since the previous call posted. Further cases cover a payload, a name
 * that was never set, and an owner with no physics actor.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "PhysicsComponentsTestSupport.h"
#include "foundation/Event.h"
#include "foundation/StringHash.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/EventTriggerComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "support/TestSupport.h"

using PhysicsComponentsTest::Fixture;

namespace
{
// Far enough along x that the 20 cm ball never touches the 100 cm half-extent box at the origin.
constexpr float FarAway = 5000.0f; // cm

// A kinematic trigger volume at the origin and a kinematic ball the test moves in and out of it,
// with a listener on the global manager for the trigger's event.
struct EventTriggerTest : Fixture
{
    // Flushes whatever the global manager still has queued before any listener here subscribes, so
    // events left over from earlier tests are not delivered to this one.
    EventTriggerTest() { CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents(); }

    // Builds the trigger volume: a kinematic body so it holds still, a box collider marked as a
    // trigger, and the EventTriggerComponent on the same object.
    EventTriggerComponent* Volume(const char* aEventName)
    {
        GameObject* volume = Create("Volume");
        volume->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
        auto* box = volume->AddComponent<BoxColliderComponent>();
        box->SetHalfExtents({100.0f, 100.0f, 100.0f});
        box->SetTrigger(true);
        auto* trigger = volume->AddComponent<EventTriggerComponent>();
        // With nullptr the name is left at its default, which the "Unset" case depends on.
        if (aEventName != nullptr)
            trigger->SetEventName(aEventName, std::char_traits<char>::length(aEventName));
        return trigger;
    }
    // The ball starts outside the volume, so entering it happens only when a test moves it.
    GameObject* Ball()
    {
        GameObject* ball = Create("Ball");
        ball->GetTransform().SetPosition(FarAway, 0.0f, 0.0f);
        ball->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
        ball->AddComponent<SphereColliderComponent>()->SetRadius(20.0f);
        return ball;
    }
    // Subscribes by the string hash, the same id the trigger is expected to post under.
    void Listen(const char* aEventName) { myListener.Subscribe(CommonUtilities::TStringHash<char>(aEventName)); }
    // What the global manager handed the listener since the last call.
    std::vector<std::any> Received()
    {
        // Posting only queues on the global manager, so it must dispatch before the listener has
        // anything to poll.
        CommonUtilities::TGlobalEventManager::Get()->DispatchQueuedEvents();
        std::vector<std::any> payloads;
        CommonUtilities::Event event;
        while (myListener.PollEvent(event))
            payloads.push_back(event.myPayload);
        return payloads;
    }

    CommonUtilities::TEventListener myListener;
};
} // namespace

TEST_F(EventTriggerTest, EachEntryPostsOnceAndOnlyAfterTheNextDispatch)
{
    Volume("SHOW_BUTTON");
    GameObject* ball = Ball();
    Listen("SHOW_BUTTON");
    Frames(3);
    EXPECT_TRUE(Received().empty());

    // Moving the owner's transform is enough, because the kinematic body is pushed to the owner's
    // pose on the next frames.
    ball->GetTransform().SetPosition(0.0f, 0.0f, 0.0f);
    Frames(3);
    // Posted during the frame, delivered by the dispatch that follows it.
    EXPECT_EQ(myListener.GetQueuedCount(), 0u);
    const std::vector<std::any> first = Received();
    ASSERT_EQ(first.size(), 1u);
    // With no payload set, the event carries an empty std::any.
    EXPECT_FALSE(first[0].has_value());

    ball->GetTransform().SetPosition(FarAway, 0.0f, 0.0f);
    Frames(3);
    EXPECT_TRUE(Received().empty()) << "leaving posts nothing";

    // Entering a second time posts again, once.
    ball->GetTransform().SetPosition(0.0f, 0.0f, 0.0f);
    Frames(3);
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(EventTriggerTest, ACheckpointTriggerPostsItsIndexUnderTheHashOfItsName)
{
    EventTriggerComponent* trigger = Volume("CHECKPOINT_TRIGGER");
    // SetPayload moves from its argument, so the local any is empty afterwards.
    std::any payload = 3u;
    trigger->SetPayload(std::move(payload));
    EXPECT_FALSE(payload.has_value());
    GameObject* ball = Ball();

    // Subscribes by a raw hash value given directly, not by passing a string through TStringHash.
    CommonUtilities::StringId checkpoint;
    checkpoint.myHash = 0x178CA13Cu;
    myListener.Subscribe(checkpoint);
    Frames(2);
    // y = 50 is still well inside the 100 cm half extents, so the ball overlaps the box without
    // being centred on it.
    ball->GetTransform().SetPosition(0.0f, 50.0f, 0.0f);
    Frames(3);
    const std::vector<std::any> received = Received();
    ASSERT_EQ(received.size(), 1u);
    // The payload keeps its exact stored type, unsigned int, so any_cast with that type succeeds.
    ASSERT_EQ(received[0].type(), typeid(unsigned int));
    EXPECT_EQ(std::any_cast<unsigned int>(received[0]), 3u);
}

TEST_F(EventTriggerTest, ANameNeverSetPostsTheHashOfUnset)
{
    EventTriggerComponent* trigger = Volume(nullptr);
    // A trigger whose name was never set reports "Unset" and posts under the hash of that word.
    EXPECT_EQ(trigger->GetEventName(), "Unset");
    GameObject* ball = Ball();
    Listen("Unset");
    Frames(2);
    ball->GetTransform().SetPosition(0.0f, 0.0f, 0.0f);
    Frames(3);
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(EventTriggerTest, WithoutAPhysicsActorItWarnsOnceAndNeverPosts)
{
    GameObject* lonely = Create("Lonely");
    // No rigid body or collider is added, so the component finds no PhysicsActorComponent on its
    // owner.
    auto* trigger = lonely->AddComponent<EventTriggerComponent>();
    // 11 is the length of "SHOW_BUTTON".
    trigger->SetEventName("SHOW_BUTTON", 11);
    Listen("SHOW_BUTTON");
    TestSupport::LogCapture log;
    Frames(5);
    // Over five frames the warning is logged once, not once per frame.
    EXPECT_EQ(log.Count("[EventTriggerComponent]: Failed to find PhysicsActorComponent!"), 1u);
    EXPECT_TRUE(Received().empty());
}
