// Ray casts, overlaps and sweeps: what they hit, in which order, and what they refuse.

#include "PhysicsTestSupport.h"

#include "physics/QueryHit.h"

#include <limits>

using namespace PhysicsTest;

namespace
{
// One call to RecordingFilter, kept so tests can check what the filter was given.
struct FilterCall
{
    std::uint32_t mask = 0;
    physics::FilterData words;
    physics::Shape* shape = nullptr;
    physics::Actor* actor = nullptr;
};
// File-scope state lives across tests, so the fixture's SetUp clears both of these variables.
std::vector<FilterCall> filterCalls;
physics::Shape* blockingShape = nullptr;

// Blocks only on blockingShape and reports every other shape as a touch; while blockingShape is
// null, nothing blocks.
std::uint16_t RecordingFilter(std::uint32_t aMask, physics::FilterData aWords, physics::Shape* aShape,
                              physics::Actor* aActor)
{
    filterCalls.push_back({aMask, aWords, aShape, aActor});
    return aShape == blockingShape ? physics::QueryHitType::Block : physics::QueryHitType::Touch;
}
} // namespace

class PhysicsQueries : public PhysicsScenario
{
protected:
    // Three 20 cm boxes on the x axis at 100, 200 and 300 cm, and a trigger volume at 400.
    void SetUp() override
    {
        // The base SetUp must run first, because the boxes need the engine and the scene.
        PhysicsScenario::SetUp();
        for (int i = 0; i < 3; ++i)
        {
            // With half extents of 10, box i spans x from 100(i+1) - 10 to 100(i+1) + 10, so the
            // near faces are at 90, 190 and 290.
            myBoxes[i] = AddStatic({100.0f * (i + 1), 0.0f, 0.0f});
            ASSERT_TRUE(myBoxes[i]->AttachShape(MakeBox({10.0f, 10.0f, 10.0f})));
        }
        // The trigger spans x from 390 to 410, past all three boxes.
        myTrigger = AddTrigger({400.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
        filterCalls.clear();
        blockingShape = nullptr;
    }

    // A ball of radius 5; sweeps touch a face when its centre is 5 short of it.
    physics::Geometry Ball() const { return physics::Geometry::Sphere(5.0f); }

    physics::RigidStatic* myBoxes[3] = {};
    physics::RigidActor* myTrigger = nullptr;
};

TEST_F(PhysicsQueries, ARayHitsTheNearestShapeOnItsFace)
{
    physics::QueryHit hit;
    // A ray from the origin along +x first meets box 0 at its near face, x = 100 - 10 = 90, with
    // the normal pointing back along -x.
    ASSERT_TRUE(
        myScene->Raycast({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 1000.0f, &hit, 0xFFFFFFFFu, physics::LayerFilter));
    EXPECT_EQ(hit.actor, myBoxes[0]);
    EXPECT_EQ(hit.shape, myBoxes[0]->GetShapes().front());
    EXPECT_NEAR(hit.position.x, 90.0f, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_TRUE(hit.hasPosition);
    EXPECT_TRUE(hit.hasNormal);

    // Mask 1 with a null out hit just reports whether anything was hit.
    EXPECT_TRUE(myScene->Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1000.0f, nullptr, 1, physics::LayerFilter))
        << "a null out pointer makes it a yes-or-no test";
    // An 80 cm ray stops 10 short of the face at 90.
    EXPECT_FALSE(myScene->Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 80.0f, nullptr, 1, physics::LayerFilter))
        << "too short";
    EXPECT_FALSE(myScene->Raycast({0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 1000.0f, nullptr, 1, physics::LayerFilter));
}

TEST_F(PhysicsQueries, MaskZeroHitsNothingThroughTheBuiltInFilters)
{
    // Mask 0 gives no hit for raycasts, sweeps or overlaps under either built-in filter.
    for (const physics::QueryFilterFunction filter : {physics::LayerFilter, physics::LayerFilterNoTriggers})
    {
        EXPECT_FALSE(myScene->Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1000.0f, nullptr, 0, filter));
        EXPECT_EQ(myScene->Sweep(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 1000.0f, nullptr, 10, 0,
                                 false, filter),
                  0u);
        EXPECT_FALSE(myScene->Overlap(Ball(), {100.0f, 0.0f, 0.0f}, Quaternion(), nullptr, 0, filter));
    }
    // A mask that holds none of the layer bits is turned away before the filter function.
    EXPECT_FALSE(myScene->Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1000.0f, nullptr, 2, RecordingFilter));
    // Shapes here carry 1 as their first filter word, and 2 & 1 is 0, so the query ends before
    // RecordingFilter is ever called.
    EXPECT_TRUE(filterCalls.empty());
}

TEST_F(PhysicsQueries, TheFilterFunctionGetsTheQueryMaskAndTheShapesWords)
{
    physics::Shape* first = myBoxes[0]->GetShapes().front();
    // SetMask shows up as word1 while word0 stays 1; the 150 cm ray reaches only box 0, so exactly
    // one call is recorded, and 0x11 shares bit 1 with word0.
    first->SetMask(0x30);
    ASSERT_TRUE(myScene->Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 150.0f, nullptr, 0x11, RecordingFilter));
    ASSERT_EQ(filterCalls.size(), 1u);
    EXPECT_EQ(filterCalls[0].mask, 0x11u);
    EXPECT_EQ(filterCalls[0].words.word0, 1u);
    EXPECT_EQ(filterCalls[0].words.word1, 0x30u);
    EXPECT_EQ(filterCalls[0].shape, first);
    EXPECT_EQ(filterCalls[0].actor, myBoxes[0]);
}

TEST_F(PhysicsQueries, TriggersAreSeenByLayerFilterButNotByLayerFilterNoTriggers)
{
    physics::QueryHit hit;
    // A ray cast down from y = 100 above the trigger reaches its top face at y = 10, within the
    // 200 cm length.
    ASSERT_TRUE(myScene->Raycast({400.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 200.0f, &hit, 1, physics::LayerFilter));
    EXPECT_EQ(hit.actor, myTrigger);
    EXPECT_TRUE(hit.shape->IsTrigger());
    EXPECT_FALSE(
        myScene->Raycast({400.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 200.0f, &hit, 1, physics::LayerFilterNoTriggers));
    // A 1000 cm sweep reaches all three boxes and the trigger, so LayerFilter gives 4 hits and
    // LayerFilterNoTriggers gives 3.
    EXPECT_EQ(myScene->Sweep(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 1000.0f, nullptr, 10, 1,
                             false, physics::LayerFilter),
              4u);
    EXPECT_EQ(myScene->Sweep(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 1000.0f, nullptr, 10, 1,
                             false, physics::LayerFilterNoTriggers),
              3u);
}

TEST_F(PhysicsQueries, ASweepListsItsHitsNearestFirstAndTheNearestFillASmallBuffer)
{
    physics::QueryHit hits[10];
    // Over a length of 350 the ball's centre reaches 85, 185 and 285, touching the three box
    // faces, but the trigger face at 390 needs 385 and is out of reach, so the result is 3.
    const unsigned int count = myScene->Sweep(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 350.0f,
                                              hits, 10, 1, false, physics::LayerFilter);
    ASSERT_EQ(count, 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(hits[i].actor, myBoxes[i]) << i;
        EXPECT_EQ(hits[i].shape, myBoxes[i]->GetShapes().front());
        EXPECT_NEAR(hits[i].position.x, 100.0f * (i + 1) - 10.0f, 0.5f);
        EXPECT_NEAR(hits[i].normal.x, -1.0f, 1e-3f);
        EXPECT_TRUE(hits[i].hasPosition);
    }

    // two[2] acts as a guard: with room for 2, the sweep keeps the nearest two and must leave the
    // third element alone.
    physics::QueryHit two[3];
    two[2].actor = myTrigger;
    EXPECT_EQ(myScene->Sweep(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 350.0f, two, 2, 1, false,
                             physics::LayerFilter),
              2u);
    EXPECT_EQ(two[0].actor, myBoxes[0]);
    EXPECT_EQ(two[1].actor, myBoxes[1]);
    EXPECT_EQ(two[2].actor, myTrigger) << "nothing written past the room given";

    physics::QueryHit nearest;
    // SweepSingle returns only the nearest hit.
    ASSERT_TRUE(myScene->SweepSingle(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 350.0f, &nearest, 1,
                                     false, physics::LayerFilter));
    EXPECT_EQ(nearest.actor, myBoxes[0]);
}

TEST_F(PhysicsQueries, ABlockingAnswerEndsTheSweepThere)
{
    // A Block answer for box 1 ends the sweep there, and the blocking hit is itself the last one
    // counted.
    blockingShape = myBoxes[1]->GetShapes().front();
    physics::QueryHit hits[10];
    const unsigned int count = myScene->Sweep(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 1000.0f,
                                              hits, 10, 1, false, RecordingFilter);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(hits[0].actor, myBoxes[0]);
    EXPECT_EQ(hits[1].actor, myBoxes[1]);
}

TEST_F(PhysicsQueries, AShapeOverlappingTheStartIsAHitWithoutPosition)
{
    physics::QueryHit hits[10];
    // Starting inside box 0 and sweeping along z, the only hit is the starting overlap; it has no
    // contact point and takes the reversed direction (0, 0, -1) as its normal.
    const unsigned int count = myScene->Sweep(Ball(), {100.0f, 0.0f, 0.0f}, Quaternion(), {0.0f, 0.0f, 2.0f}, 100.0f,
                                              hits, 10, 1, false, physics::LayerFilter);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(hits[0].actor, myBoxes[0]);
    EXPECT_FALSE(hits[0].hasPosition);
    EXPECT_TRUE(hits[0].hasNormal);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-6f) << "the reversed direction";

    // Started inside the first box, heading for the others: the overlap comes first.
    ASSERT_EQ(myScene->Sweep(Ball(), {100.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 250.0f, hits, 10, 1, false,
                             physics::LayerFilter),
              3u);
    // From x = 100, a length of 250 reaches the faces at 190 and 290 (centres at 185 and 285) but
    // not the trigger (centre 385), and the starting overlap comes first.
    EXPECT_EQ(hits[0].actor, myBoxes[0]);
    EXPECT_FALSE(hits[0].hasPosition);
    EXPECT_EQ(hits[1].actor, myBoxes[1]);
    EXPECT_TRUE(hits[1].hasPosition);
}

TEST_F(PhysicsQueries, ShapesWithoutTheQueryFlagAreNeverHit)
{
    physics::RigidStatic* hidden = AddStatic({0.0f, 100.0f, 0.0f});
    // A shape flagged only as SimulationShape is missed by all three query kinds, and the filter
    // never sees it.
    ASSERT_TRUE(hidden->AttachShape(MakeBox({10.0f, 10.0f, 10.0f}, physics::ShapeFlags::SimulationShape)));
    EXPECT_FALSE(
        myScene->Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 200.0f, nullptr, 0xFFFFFFFFu, RecordingFilter));
    EXPECT_EQ(myScene->Sweep(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {0.0f, 1.0f, 0.0f}, 200.0f, nullptr, 10,
                             0xFFFFFFFFu, false, RecordingFilter),
              0u);
    EXPECT_FALSE(myScene->Overlap(Ball(), {0.0f, 100.0f, 0.0f}, Quaternion(), nullptr, 0xFFFFFFFFu, RecordingFilter));
    EXPECT_TRUE(filterCalls.empty());
}

TEST_F(PhysicsQueries, AnOverlapNamesAnAcceptedShape)
{
    physics::OverlapHit hit;
    // A box with a half length of 60 centred at 150 spans 90 to 210, touching box 0 at its 110 end
    // and box 1 at its 190 end, and a single hit may name either one.
    ASSERT_TRUE(myScene->Overlap(physics::Geometry::Box({60.0f, 5.0f, 5.0f}), {150.0f, 0.0f, 0.0f}, Quaternion(), &hit,
                                 1, physics::LayerFilter));
    EXPECT_TRUE(hit.actor == myBoxes[0] || hit.actor == myBoxes[1]);
    EXPECT_EQ(hit.shape, static_cast<physics::RigidActor*>(hit.actor)->GetShapes().front());
    // The ball spans 145 to 155, inside the empty gap between 110 and 190.
    EXPECT_FALSE(myScene->Overlap(Ball(), {150.0f, 0.0f, 0.0f}, Quaternion(), &hit, 1, physics::LayerFilter))
        << "between boxes";
}

TEST_F(PhysicsQueries, NonFiniteQueriesFindNothingAndWarn)
{
    // The four queries each put a NaN in a different place, the direction, the distance, the
    // origin and the rotation, so each logs one warning and myTrigger shows the out hit was left
    // alone.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    TestSupport::LogCapture log;
    physics::QueryHit hit;
    hit.actor = myTrigger;
    EXPECT_FALSE(myScene->Raycast({0.0f, 0.0f, 0.0f}, {nan, 0.0f, 0.0f}, 1000.0f, &hit, 1, physics::LayerFilter));
    EXPECT_EQ(myScene->Sweep(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, nan, &hit, 10, 1, false,
                             physics::LayerFilter),
              0u);
    EXPECT_FALSE(myScene->SweepSingle(Ball(), {nan, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 10.0f, &hit, 1,
                                      false, physics::LayerFilter));
    EXPECT_FALSE(myScene->Overlap(Ball(), {0.0f, 0.0f, 0.0f}, Quaternion(nan, 0.0f, 0.0f, 0.0f), nullptr, 1,
                                  physics::LayerFilter));
    EXPECT_EQ(hit.actor, myTrigger) << "the out hit is left alone";
    EXPECT_EQ(log.Count("is not finite."), 4u);
    // A plane is not something these sweeps accept, so this one reports zero hits; it comes after
    // the warning count, so whatever it logs is not counted.
    EXPECT_EQ(myScene->Sweep(physics::Geometry::Plane(), {0.0f, 0.0f, 0.0f}, Quaternion(), {1.0f, 0.0f, 0.0f}, 10.0f,
                             nullptr, 10, 1, false, physics::LayerFilter),
              0u);
}
