// The slots a scene keeps its bodies and trigger objects in: alignment, reuse, stable addresses,
// slabs, and lifetimes with actors and their scene.

#include "PhysicsTestSupport.h"

#include "physics/CollisionObjectPool.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>

using namespace PhysicsTest;
using physics::CollisionObjectPool;

namespace
{
// Turns a pointer into an integer so that the tests can take alignment remainders and byte
// distances between slots.
std::uintptr_t AddressOf(const void* aPointer)
{
    return reinterpret_cast<std::uintptr_t>(aPointer);
}

// Fills a whole slot with one byte, so an overlap with another slot shows as a changed byte.
void Fill(void* aSlot, std::size_t aSize, std::uint8_t aValue)
{
    std::memset(aSlot, aValue, aSize);
}

// True only if every byte of the slot still equals aValue; with a size of zero it is true, since
// std::all_of on an empty range is true.
bool Holds(const void* aSlot, std::size_t aSize, std::uint8_t aValue)
{
    const auto* bytes = static_cast<const std::uint8_t*>(aSlot);
    return std::all_of(bytes, bytes + aSize, [&](std::uint8_t aByte) { return aByte == aValue; });
}

// Counts its live instances through the shared int. A constructor asked to throw does so before
// the increment, so a failed construction leaves the count unchanged. The alignas(32) payload lets
// a test check that the pool honours a member's alignment inside its slots.
struct Probe
{
    explicit Probe(int& aAlive, bool aThrows = false) : alive(aAlive)
    {
        if (aThrows)
            throw std::runtime_error("refused");
        ++alive;
    }
    ~Probe() { --alive; }
    int& alive;
    alignas(32) float payload[20] = {};
};
} // namespace

TEST(PhysicsCollisionObjectPool, SlotsAreAlignedBackToBackAndKeepTheirBytesAcrossSlabs)
{
    // A slot size of 100 rounded up to the 64-byte alignment gives 128, and with 4 slots per slab,
    // 10 slots need ceil(10 / 4) = 3 slabs.
    CollisionObjectPool pool(100, 64, 4);
    EXPECT_EQ(pool.GetSlotSize(), 128u) << "rounded up to the alignment";
    EXPECT_EQ(pool.GetSlabCount(), 0u) << "no memory before the first slot";

    std::vector<void*> slots;
    for (int i = 0; i < 10; ++i)
    {
        slots.push_back(pool.Allocate());
        // Each slot gets its own byte value, i + 1, so a later write by a neighbouring slot would
        // show as a mismatch.
        Fill(slots.back(), pool.GetSlotSize(), static_cast<std::uint8_t>(i + 1));
    }
    EXPECT_EQ(pool.GetSlabCount(), 3u);
    EXPECT_EQ(pool.GetLiveCount(), 10u);
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        EXPECT_EQ(AddressOf(slots[i]) % 64, 0u) << "slot " << i;
        EXPECT_TRUE(pool.Owns(slots[i])) << "slot " << i;
        EXPECT_TRUE(Holds(slots[i], pool.GetSlotSize(), static_cast<std::uint8_t>(i + 1)))
            << "slot " << i << " was overwritten";
        // Slots 0, 4 and 8 each open a new slab, so their address is unrelated to the one before.
        // Every other slot is expected to follow its predecessor by exactly one slot size.
        if (i % 4 != 0)
        {
            EXPECT_EQ(AddressOf(slots[i]) - AddressOf(slots[i - 1]), 128u) << "slot " << i << " follows the one before";
        }
    }
    // The set drops duplicates, so equal sizes mean no address was handed out twice.
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());

    int local = 0;
    // A pool of the same shape hands out a slot that is aligned like this pool's slots, yet it
    // must not count as owned by this pool. A stack address must not count either.
    CollisionObjectPool other(100, 64, 4);
    void* foreign = other.Allocate();
    EXPECT_FALSE(pool.Owns(&local));
    EXPECT_FALSE(pool.Owns(foreign));
    other.Release(foreign);
    for (void* slot : slots)
        pool.Release(slot);
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}

TEST(PhysicsCollisionObjectPool, ReleasedSlotsAreHandedOutLatestFirstAndTheOthersStayPut)
{
    // 48 is already a multiple of 16, so the slot size stays 48, and all seven allocations below
    // fit in one slab of 8.
    CollisionObjectPool pool(48, 16, 8);
    std::vector<void*> slots;
    for (int i = 0; i < 6; ++i)
    {
        slots.push_back(pool.Allocate());
        Fill(slots.back(), pool.GetSlotSize(), static_cast<std::uint8_t>(0x10 + i));
    }
    // Slot 1 is released before slot 4, so handing out the latest release first gives slot 4 and
    // then slot 1.
    pool.Release(slots[1]);
    pool.Release(slots[4]);
    // Releasing null must change nothing: the live count goes from 6 to 4, not 3.
    pool.Release(nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 4u);

    EXPECT_EQ(pool.Allocate(), slots[4]);
    EXPECT_EQ(pool.Allocate(), slots[1]);
    // Once the released slots are used up, the next slot is the untouched one right after
    // slots[5], at 48 bytes past it.
    void* fresh = pool.Allocate();
    EXPECT_EQ(AddressOf(fresh) - AddressOf(slots[5]), pool.GetSlotSize()) << "past the free slots, the slab goes on";
    EXPECT_EQ(pool.GetSlabCount(), 1u);
    // Only the slots that were never released are checked. Slots 1 and 4 were handed out again and
    // never refilled, so their bytes are not expected to hold.
    for (int i : {0, 2, 3, 5})
        EXPECT_TRUE(Holds(slots[static_cast<std::size_t>(i)], pool.GetSlotSize(), static_cast<std::uint8_t>(0x10 + i)))
            << "slot " << i << " was touched by the others' release and reuse";

    // Slots 1 and 4 are live again, so releasing all six slots plus the fresh one brings the count
    // from 7 to 0.
    for (void* slot : slots)
        pool.Release(slot);
    pool.Release(fresh);
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}

TEST(PhysicsCollisionObjectPool, CreateAndDestroyRunTheObjectsLifetimeAndAFailedCreateKeepsNoSlot)
{
    CollisionObjectPool pool(sizeof(Probe), 64, 2);
    int alive = 0;
    Probe* first = pool.Create<Probe>(alive);
    Probe* second = pool.Create<Probe>(alive);
    EXPECT_EQ(alive, 2);
    // The slot alignment of 64 is a multiple of 32, so the payload's alignment holds inside the
    // slot.
    EXPECT_EQ(AddressOf(first->payload) % 32, 0u);
    // Destroy runs the destructor, so alive drops to 1, and it gives the slot back.
    pool.Destroy(first);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(pool.GetLiveCount(), 1u);

    // The only free slot is first's old one. The throwing Create takes it and must return it,
    // which is why the next Create gives back the same address.
    EXPECT_THROW(pool.Create<Probe>(alive, true), std::runtime_error);
    EXPECT_EQ(pool.GetLiveCount(), 1u) << "the slot of a constructor that threw goes back";
    EXPECT_EQ(pool.Create<Probe>(alive), first) << "and is the next one handed out";
    EXPECT_EQ(alive, 2);
    pool.Destroy(second);
    pool.Destroy(first);
    // Destroying null must neither touch alive nor the live count.
    pool.Destroy<Probe>(nullptr);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}

class PhysicsScenePool : public PhysicsScenario
{
protected:
    CollisionObjectPool& Pool() { return myScene->GetCollisionObjectPool(); }
};

TEST_F(PhysicsScenePool, BodiesLieTogetherWhateverIsAllocatedBetweenActorCreations)
{
    // Enough actors for several slabs, each made between other allocations, as a level loader
    // makes a game object and its components around each body.
    const std::size_t count = 3 * Pool().GetSlotsPerSlab() + 5;
    // The heap blocks made between actors check that bodies stay adjacent even when ordinary
    // allocations interleave with them.
    std::vector<std::unique_ptr<char[]>> between;
    std::vector<const btRigidBody*> bodies;
    for (std::size_t i = 0; i < count; ++i)
    {
        between.push_back(std::make_unique<char[]>(3000));
        physics::RigidStatic* actor = AddStatic({static_cast<float>(i) * 150.0f, 40.0f, 0.0f});
        ASSERT_TRUE(actor->AttachShape(MakeBox({40.0f, 40.0f, 40.0f})));
        bodies.push_back(actor->GetBody());
        between.push_back(std::make_unique<char[]>(512));
    }
    // 3 * N + 5 bodies fill three slabs and spill 5 into a fourth; for example, N = 16 gives 53
    // bodies in slabs of 16, 16, 16 and 5.
    EXPECT_EQ(Pool().GetSlabCount(), 4u);
    EXPECT_EQ(Pool().GetLiveCount(), count);
    EXPECT_GE(Pool().GetSlotSize(), sizeof(btRigidBody));
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        ASSERT_TRUE(Pool().Owns(bodies[i])) << "body " << i;
        EXPECT_EQ(AddressOf(bodies[i]) % Pool().GetAlignment(), 0u) << "body " << i;
        // Only where a slab ends may the next body lie elsewhere.
        if (i % Pool().GetSlotsPerSlab() != 0)
        {
            EXPECT_EQ(AddressOf(bodies[i]) - AddressOf(bodies[i - 1]), Pool().GetSlotSize()) << "body " << i;
        }
    }
    // Stepping checks that bodies living in pool slots simulate.
    StepN(2);
}

TEST_F(PhysicsScenePool, BodiesStayWhereTheyAreWhileOthersComeAndGoAndFreedSlotsAreReused)
{
    AddFloor();
    std::vector<physics::RigidDynamic*> boxes;
    for (int i = 0; i < 6; ++i)
        boxes.push_back(DropBox({static_cast<float>(i) * 200.0f, 300.0f, 0.0f}, {20.0f, 20.0f, 20.0f}));
    std::vector<const btRigidBody*> before;
    for (physics::RigidDynamic* box : boxes)
        before.push_back(box->GetBody());
    const std::size_t live = Pool().GetLiveCount();

    // The body address is saved before the release, because the actor pointer must not be used
    // after it.
    const btRigidBody* releasedBody = boxes[2]->GetBody();
    ReleaseActor(boxes[2]);
    EXPECT_EQ(Pool().GetLiveCount(), live - 1);
    StepN(3);
    physics::RigidDynamic* replacement = DropBox({400.0f, 300.0f, 0.0f}, {20.0f, 20.0f, 20.0f});
    // The freed slot is the latest release, so it is the first one handed out again.
    EXPECT_EQ(replacement->GetBody(), releasedBody) << "the freed slot is reused";
    EXPECT_EQ(Pool().GetLiveCount(), live);

    // A trigger takes a slot of its own while attached, and gives it back when it turns solid.
    physics::RigidActor* sensor = AddTrigger({2000.0f, 100.0f, 0.0f}, {50.0f, 50.0f, 50.0f}, true);
    physics::Shape* sensorShape = sensor->GetShapes().front();
    ASSERT_NE(sensorShape->GetTriggerObject(), nullptr);
    EXPECT_TRUE(Pool().Owns(sensorShape->GetTriggerObject()));
    // The replacement restored the baseline. The trigger actor adds two slots: its body and its
    // shape's trigger object.
    EXPECT_EQ(Pool().GetLiveCount(), live + 2);
    sensorShape->SetTrigger(false);
    EXPECT_EQ(sensorShape->GetTriggerObject(), nullptr);
    EXPECT_EQ(Pool().GetLiveCount(), live + 1);

    StepN(90);
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        if (i == 2)
            continue;
        EXPECT_EQ(boxes[i]->GetBody(), before[i]) << "box " << i << " moved in memory";
        // The user pointer still leads from each body back to its own actor.
        EXPECT_EQ(boxes[i]->GetBody()->getUserPointer(), boxes[i]);
        EXPECT_NEAR(boxes[i]->GetPosition().y, 20.0f, 3.0f) << "box " << i << " rests on the floor";
    }
    EXPECT_NEAR(replacement->GetPosition().y, 20.0f, 3.0f);
}

TEST(PhysicsScenePoolLifetime, TheSceneAndItsSlotsLastUntilItsLastActorIsReleased)
{
    PhysicsEngine engine;
    ASSERT_TRUE(engine.Initialize());
    physics::Scene* scene = nullptr;
    ASSERT_TRUE(engine.CreateScene(scene, EngineSceneDesc()));
    physics::ShapeDesc desc;
    desc.material = engine.GetDefaultMaterial();
    desc.geometry = physics::Geometry::Box({20.0f, 20.0f, 20.0f});
    physics::Shape* solid = nullptr;
    physics::Shape* trigger = nullptr;
    ASSERT_TRUE(engine.CreateShape(solid, desc));
    ASSERT_TRUE(engine.CreateShape(trigger, desc));
    trigger->SetTrigger(true);

    physics::RigidDynamic* box = nullptr;
    physics::RigidDynamicDesc boxDesc;
    boxDesc.position = {0.0f, 500.0f, 0.0f};
    ASSERT_TRUE(scene->CreateRigidDynamic(box, boxDesc));
    ASSERT_TRUE(box->AttachShape(solid));
    physics::RigidStatic* sensor = nullptr;
    ASSERT_TRUE(scene->CreateRigidStatic(sensor, physics::RigidStaticDesc()));
    ASSERT_TRUE(sensor->AttachShape(trigger));
    // Three slots are live: the box's body, the sensor's body and the trigger shape's trigger
    // object.
    EXPECT_EQ(scene->GetCollisionObjectPool().GetLiveCount(), 3u);

    // The caller lets go of the scene first; its actors keep it, its pool and their slots alive.
    physics::Scene* kept = scene;
    // The scene pointer is passed by address, so a copy is kept for the calls that follow.
    physics::Object::Release(&scene);
    // A step after the caller's release still moves the box.
    ASSERT_TRUE(kept->Step());
    EXPECT_LT(box->GetPosition().y, 500.0f);
    physics::Object::Release(&sensor);
    // Releasing the sensor gives back two of the three slots, leaving only the box's body.
    EXPECT_EQ(kept->GetCollisionObjectPool().GetLiveCount(), 1u) << "the sensor's body and trigger went back";
    EXPECT_EQ(trigger->GetActor(), nullptr);
    // The last actor takes the scene with it, its body back in the pool before the pool goes.
    physics::Object::Release(&box);
    EXPECT_EQ(solid->GetActor(), nullptr);
    // The shapes were created by the engine rather than the scene, and are released only after
    // they are detached from their actors.
    physics::Object::Release(&solid);
    physics::Object::Release(&trigger);
}
