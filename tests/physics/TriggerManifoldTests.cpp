// A trigger pair is judged by its own step's points only, also when the world changes between two
// steps: objects released or made anew there move other pairs' manifolds in Bullet's array, and a
// manifold whose cached points were kept would leave the pair "inside" a step too long. A thin
// plate falling through a slab with its centre still above the slab's while it overlaps keeps,
// uncleared, a point that says "inside" after it has left (its depth along the entry normal only
// grows), so a missed manifold shows as a late exit.

#include "PhysicsTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>
#include <vector>

using namespace PhysicsTest;
namespace Ids = physics::EventIds;

namespace
{
enum class Change
{
    None,
    ReleaseRestingBox, // a box resting elsewhere is released: its floor manifold goes
    RestingBoxWords,   // a resting box's shape words change: its body is put in anew
    TriggerWords,      // the slab's words change, still overlapping the plate's: its object is made anew
    PlateWords,        // the plate's words change the same way: its body is put in anew
};

struct ManifoldCase
{
    const char* name;
    std::vector<float> heights; // the plate's centre at each step (cm)
    int changeBefore;           // the change is made between the step before and this one
    Change change;
    bool pointsBefore = true; // the pair's manifold holds points at the change (else it is empty
                              // and its first points come in the step after)
};

// The slab spans y 100–110 (200 × 200 across); the plate is 20 × 4 × 20 cm (half height 2), moved
// as a kinematic body. At 107 it lies wholly inside the slab's thickness, above its middle; at 97
// it has left through the bottom.
const Vector3f SlabCentre{0.0f, 105.0f, 0.0f};
const Vector3f SlabHalf{100.0f, 5.0f, 100.0f};
const Vector3f PlateHalf{10.0f, 2.0f, 10.0f};
const std::vector<float> Crossing{137.0f, 127.0f, 117.0f, 107.0f, 97.0f, 87.0f, 77.0f};
// Held 1 cm over the slab (within the contact distance: points, none inside) before going through.
const std::vector<float> WaitsAbove{137.0f, 113.0f, 113.0f, 113.0f, 107.0f, 97.0f, 87.0f};
// In and 15 cm out again, so the broadphase drops the pair and makes it anew each time.
const std::vector<float> InAndOut{107.0f, 127.0f, 107.0f, 127.0f, 107.0f, 97.0f, 77.0f};

const ManifoldCase manifoldCases[] = {
    {"CrossesUnchanged", Crossing, 5, Change::None},
    {"CrossesRestingBoxReleasedBeforeTheExit", Crossing, 5, Change::ReleaseRestingBox},
    {"CrossesRestingBoxMadeAnewBeforeTheExit", Crossing, 5, Change::RestingBoxWords},
    {"CrossesTriggerMadeAnewBeforeTheExit", Crossing, 5, Change::TriggerWords},
    {"CrossesPlateMadeAnewBeforeTheExit", Crossing, 5, Change::PlateWords},
    {"WaitsAboveRestingBoxReleasedBeforeTheEnter", WaitsAbove, 5, Change::ReleaseRestingBox, false},
    {"WaitsAboveRestingBoxReleasedBeforeTheExit", WaitsAbove, 6, Change::ReleaseRestingBox},
    {"InAndOutRestingBoxReleasedBeforeTheLastExit", InAndOut, 6, Change::ReleaseRestingBox},
    {"InAndOutRestingBoxMadeAnewBeforeAnExit", InAndOut, 4, Change::RestingBoxWords},
};

void PrintTo(const ManifoldCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.name;
}

bool Overlaps(float aPlateY)
{
    return std::abs(aPlateY - SlabCentre.y) < SlabHalf.y + PlateHalf.y;
}
} // namespace

class TriggerManifolds : public PhysicsScenario, public ::testing::WithParamInterface<ManifoldCase>
{
protected:
    // The manifold of the slab's and the plate's objects and its place in the dispatcher's array.
    struct Found
    {
        const btPersistentManifold* manifold = nullptr;
        int index = -1;
    };
    Found PairManifold() const
    {
        btDispatcher* dispatcher = myScene->GetWorld()->getDispatcher();
        const void* plateActor = static_cast<const physics::Actor*>(myPlate);
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
        {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            const void* first = manifold->getBody0()->getUserPointer();
            const void* second = manifold->getBody1()->getUserPointer();
            if ((first == mySlabShape && second == plateActor) || (first == plateActor && second == mySlabShape))
                return {manifold, m};
        }
        return {};
    }

    physics::RigidActor* mySlab = nullptr;
    physics::Shape* mySlabShape = nullptr;
    physics::RigidDynamic* myPlate = nullptr;
    physics::Shape* myPlateShape = nullptr;
    std::vector<physics::RigidDynamic*> myRestingBoxes;
};

TEST_P(TriggerManifolds, ExitInTheFirstStepAfterWhateverChangedBetweenSteps)
{
    const ManifoldCase& row = GetParam();
    AddFloor();
    // Resting boxes far from the slab, put in first: their floor manifolds come before the
    // plate's in the dispatcher's array, so releasing one moves the plate's, the last one.
    for (int i = 0; i < 3; ++i)
        myRestingBoxes.push_back(
            DropBox({-600.0f + 100.0f * static_cast<float>(i), 10.0f, 0.0f}, {10.0f, 10.0f, 10.0f}));
    mySlab = AddTrigger(SlabCentre, SlabHalf);
    mySlabShape = mySlab->GetShapes()[0];
    StepN(30);
    myPlate = AddDynamic({0.0f, row.heights.front() + 30.0f, 0.0f}, physics::RigidBodyFlags::Kinematic);
    myPlateShape = MakeBox(PlateHalf);
    ASSERT_TRUE(myPlate->AttachShape(myPlateShape));
    EventRecorder slabHeard(*mySlab);
    EventRecorder plateHeard(*myPlate);

    using Transition = std::pair<int, CommonUtilities::StringId>;
    std::vector<Transition> expected;
    std::vector<Transition> heard;
    bool wasOverlapping = false;
    for (int step = 1; step <= static_cast<int>(row.heights.size()); ++step)
    {
        const float y = row.heights[static_cast<std::size_t>(step - 1)];
        if (Overlaps(y) != wasOverlapping)
            expected.emplace_back(step, Overlaps(y) ? Ids::TriggerEnter : Ids::TriggerExit);
        wasOverlapping = Overlaps(y);

        if (step == row.changeBefore)
        {
            const Found before = PairManifold();
            const int manifoldsBefore = myScene->GetWorld()->getDispatcher()->getNumManifolds();
            switch (row.change)
            {
            case Change::None:
                break;
            case Change::ReleaseRestingBox:
                ReleaseActor(myRestingBoxes[1]);
                break;
            case Change::RestingBoxWords:
                myRestingBoxes[1]->GetShapes()[0]->SetMask(1 | 2);
                break;
            case Change::TriggerWords:
                mySlabShape->SetMask(1 | 2);
                break;
            case Change::PlateWords:
                myPlateShape->SetMask(1 | 2);
                break;
            }
            const Found after = PairManifold();
            const int manifoldsAfter = myScene->GetWorld()->getDispatcher()->getNumManifolds();
            // What the row is about: the change released manifolds, and where the pair kept its
            // manifold, that one now sits elsewhere in the array.
            ASSERT_NE(before.manifold, nullptr) << "the pair has a manifold before the change";
            EXPECT_EQ(before.manifold->getNumContacts() > 0, row.pointsBefore) << "points in it at the change";
            if (row.change != Change::None)
            {
                EXPECT_LT(manifoldsAfter, manifoldsBefore) << "the change released manifolds";
            }
            if (row.change == Change::ReleaseRestingBox || row.change == Change::RestingBoxWords)
            {
                EXPECT_EQ(after.manifold, before.manifold) << "the pair keeps its manifold";
                EXPECT_NE(after.index, before.index) << "its manifold moved in the array";
            }
            if (row.change == Change::TriggerWords || row.change == Change::PlateWords)
            {
                EXPECT_EQ(after.manifold, nullptr) << "the pair's manifold went with the object";
            }
        }

        myPlate->SetKinematicTarget({0.0f, y, 0.0f});
        ASSERT_TRUE(myScene->Step());

        const auto slabEvents = OnlyOf(With(slabHeard.Take(), myPlate), {Ids::TriggerEnter, Ids::TriggerExit});
        const auto plateEvents = plateHeard.Take();
        const auto plateTriggerEvents = OnlyOf(With(plateEvents, mySlab), {Ids::TriggerEnter, Ids::TriggerExit});
        EXPECT_EQ(CountOf(plateEvents, Ids::CollisionEnter) + CountOf(plateEvents, Ids::CollisionExit), 0u)
            << "step " << step << ": the slab is a trigger, nothing collides with it";
        ASSERT_EQ(slabEvents.size(), plateTriggerEvents.size()) << "step " << step << ": both sides hear the pair";
        for (std::size_t i = 0; i < slabEvents.size(); ++i)
        {
            EXPECT_EQ(slabEvents[i].myId, plateTriggerEvents[i].myId) << "step " << step;
            heard.emplace_back(step, slabEvents[i].myId);
        }
        EXPECT_FLOAT_EQ(myPlate->GetPosition().y, y) << "step " << step << ": the plate went where it was sent";
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back().second, Ids::TriggerExit) << "every path ends below the slab";
    EXPECT_EQ(heard, expected) << "(step, event) pairs";
}

INSTANTIATE_TEST_SUITE_P(Rows, TriggerManifolds, ::testing::ValuesIn(manifoldCases),
                         [](const ::testing::TestParamInfo<ManifoldCase>& aInfo) {
                             return std::string(aInfo.param.name);
                         });
