// The scene's queries over Bullet's ray tests, convex sweeps and contact tests, filtered per shape.

#include "foundation/PhysicsLogCategories.h"
#include "physics/BulletConversions.h"
#include "physics/RigidActor.h"
#include "physics/Scene.h"
#include "physics/Shape.h"

#include <algorithm>
#include <cmath>

namespace physics
{
// The default query filter gives a touch when the query mask shares a bit with the shape's word0,
// and nothing otherwise. It never returns a block, so a multi-hit sweep passes through every
// match. For example, mask 0b0110 against word0 0b0100 gives a touch.
std::uint16_t LayerFilter(std::uint32_t aQueryMask, FilterData aShapeWords, Shape*, Actor*)
{
    return (aQueryMask & aShapeWords.word0) != 0 ? QueryHitType::Touch : QueryHitType::None;
}

// Uses the same word test as LayerFilter, but trigger shapes never count. A null shape falls
// through to the word test.
std::uint16_t LayerFilterNoTriggers(std::uint32_t aQueryMask, FilterData aShapeWords, Shape* aShape, Actor*)
{
    if (aShape && aShape->IsTrigger())
        return QueryHitType::None;
    return (aQueryMask & aShapeWords.word0) != 0 ? QueryHitType::Touch : QueryHitType::None;
}

namespace
{
// The hit kind for one shape: query shapes only, the mask's own word test when the mask is not 0,
// then the filter function. Single-hit queries turn a touch into a block.
std::uint16_t Judge(Shape* aShape, std::uint32_t aMask, QueryFilterFunction aFilter, bool aIsSingle)
{
    // A missing shape or a shape without the scene-query flag is refused before the filter
    // function is ever called.
    if (!aShape || !aShape->IsSceneQueryShape())
        return QueryHitType::None;
    // With a mask of 0 this pre-test is skipped and the filter decides alone. LayerFilter given
    // mask 0 then returns None for every shape, since 0 shares no bit with any word0.
    if (aMask != 0 && (aMask & aShape->GetLayer()) == 0)
        return QueryHitType::None;
    FilterData words;
    words.word0 = aShape->GetLayer();
    words.word1 = aShape->GetMask();
    // A null filter falls back to LayerFilter. The filter receives the shape's layer as word0 and
    // its mask as word1.
    const std::uint16_t kind = (aFilter ? aFilter : LayerFilter)(aMask, words, aShape, aShape->GetActor());
    if (kind == QueryHitType::None)
        return kind;
    // Single-hit queries turn every accepted kind into a block. Multi-hit queries clamp any kind
    // above Block down to Block.
    return aIsSingle ? QueryHitType::Block : std::min<std::uint16_t>(kind, QueryHitType::Block);
}

Shape* HitShape(const btCollisionObject* aObject, const btCollisionWorld::LocalShapeInfo* aInfo)
{
    return ShapeOfHit(aObject, aInfo);
}

bool IsFinite(float aValue)
{
    return std::isfinite(aValue);
}

// Keeps only the nearest accepted hit, and every accepted shape counts as blocking. Each result
// returns the current closest fraction, so Bullet can skip anything farther.
class ClosestRay : public btCollisionWorld::RayResultCallback
{
public:
    ClosestRay(std::uint32_t aMask, QueryFilterFunction aFilter) : myMask(aMask), myFilter(aFilter) {}

    // Each broadphase proxy is screened with IsWrapperObject before any shape test is made.
    bool needsCollision(btBroadphaseProxy* aProxy) const override { return IsWrapperObject(aProxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& aResult, bool aNormalInWorldSpace) override
    {
        Shape* shape = HitShape(aResult.m_collisionObject, aResult.m_localShapeInfo);
        // A refused shape leaves the closest fraction unchanged, and so does a hit no nearer than
        // the best so far. A later hit at exactly the same fraction therefore never replaces the
        // first.
        if (Judge(shape, myMask, myFilter, true) == QueryHitType::None || aResult.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = aResult.m_hitFraction;
        m_collisionObject = aResult.m_collisionObject;
        myShape = shape;
        // When Bullet reports the normal in the object's local frame, the object's rotation turns
        // it into world space.
        myNormal = aNormalInWorldSpace
                       ? aResult.m_hitNormalLocal
                       : aResult.m_collisionObject->getWorldTransform().getBasis() * aResult.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    Shape* myShape = nullptr;
    btVector3 myNormal;

private:
    std::uint32_t myMask;
    QueryFilterFunction myFilter;
};

// Records every accepted hit of one convex sweep, in the order Bullet reports them, not sorted.
// Touches that lie beyond a later-found block can remain in the list, and CollectSweepHits sorts
// and trims them.
class SweepCollector : public btCollisionWorld::ConvexResultCallback
{
public:
    SweepCollector(std::uint32_t aMask, QueryFilterFunction aFilter, bool aIsSingle)
        : myMask(aMask), myFilter(aFilter), myIsSingle(aIsSingle)
    {
    }

    bool needsCollision(btBroadphaseProxy* aProxy) const override { return IsWrapperObject(aProxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& aResult, bool aNormalInWorldSpace) override
    {
        Shape* shape = HitShape(aResult.m_hitCollisionObject, aResult.m_localShapeInfo);
        const std::uint16_t kind = Judge(shape, myMask, myFilter, myIsSingle);
        if (kind == QueryHitType::None)
            return m_closestHitFraction;
        Hit hit;
        hit.shape = shape;
        hit.fraction = aResult.m_hitFraction;
        hit.kind = kind;
        hit.point = aResult.m_hitPointLocal;
        hit.normal = aNormalInWorldSpace
                         ? aResult.m_hitNormalLocal
                         : aResult.m_hitCollisionObject->getWorldTransform().getBasis() * aResult.m_hitNormalLocal;
        myHits.push_back(hit);
        // Nothing beyond the nearest block can count.
        if (kind == QueryHitType::Block)
            m_closestHitFraction = std::min(m_closestHitFraction, aResult.m_hitFraction);
        return m_closestHitFraction;
    }

    // fraction runs from 0 at the start pose to 1 at the end pose, and the caller scales it to
    // centimetres.
    struct Hit
    {
        Shape* shape;
        float fraction;
        std::uint16_t kind;
        btVector3 point;
        btVector3 normal;
    };
    std::vector<Hit> myHits;

private:
    std::uint32_t myMask;
    QueryFilterFunction myFilter;
    bool myIsSingle;
};

// Accepted shapes that overlap a query object; stops looking at further objects after the first
// when asked to.
class OverlapCollector : public btCollisionWorld::ContactResultCallback
{
public:
    OverlapCollector(const btCollisionObject* aQuery, std::uint32_t aMask, QueryFilterFunction aFilter, bool aIsSingle,
                     bool aStopAtFirst)
        : myQuery(aQuery), myMask(aMask), myFilter(aFilter), myIsSingle(aIsSingle), myStopAtFirst(aStopAtFirst)
    {
    }

    bool needsCollision(btBroadphaseProxy* aProxy) const override
    {
        // Once stopping at the first is asked for and one shape is kept, every further object is
        // refused. Points from the object pair already being tested can still arrive.
        return !(myStopAtFirst && !myShapes.empty()) && IsWrapperObject(aProxy);
    }

    btScalar addSingleResult(btManifoldPoint& aPoint, const btCollisionObjectWrapper* aWrap0, int, int,
                             const btCollisionObjectWrapper* aWrap1, int, int) override
    {
        // A positive distance means the point is only within the contact margin, not touching, so
        // it is ignored.
        if (aPoint.getDistance() > 0.0f)
            return 0.0f;
        // Whichever side of the pair is not the query object is the one being hit.
        const btCollisionObjectWrapper* other = aWrap0->getCollisionObject() == myQuery ? aWrap1 : aWrap0;
        Shape* shape = static_cast<Shape*>(other->getCollisionShape()->getUserPointer());
        // One shape can yield several manifold points, so it is kept once with the kind judged at
        // its first point.
        if (std::find(myShapes.begin(), myShapes.end(), shape) != myShapes.end())
            return 0.0f;
        const std::uint16_t kind = Judge(shape, myMask, myFilter, myIsSingle);
        if (kind != QueryHitType::None)
        {
            myShapes.push_back(shape);
            myKinds.push_back(kind);
        }
        return 0.0f;
    }

    std::vector<Shape*> myShapes;
    std::vector<std::uint16_t> myKinds;

private:
    const btCollisionObject* myQuery;
    std::uint32_t myMask;
    QueryFilterFunction myFilter;
    bool myIsSingle;
    bool myStopAtFirst;
};

// Only the shape and its actor are filled in, and a null shape gives a null actor. Position,
// normal and their flags keep QueryHit's defaults.
QueryHit MakeHit(Shape* aShape)
{
    QueryHit hit;
    hit.shape = aShape;
    hit.actor = aShape ? aShape->GetActor() : nullptr;
    return hit;
}

// A zero-length input gives the zero vector instead of dividing by zero. For example, (3, 0, 4)
// gives (0.6, 0, 0.8).
btVector3 NormalisedOrZero(const CommonUtilities::Vector3f& aDirection)
{
    const btVector3 direction = ToBtVector(aDirection);
    const btScalar length = direction.length();
    return length > 0.0f ? direction / length : btVector3(0.0f, 0.0f, 0.0f);
}
} // namespace

bool Scene::Raycast(const CommonUtilities::Vector3f& aOrigin, const CommonUtilities::Vector3f& aDirection,
                    float aMaxDistance, QueryHit* aOutHit, std::uint32_t aMask, QueryFilterFunction aFilter)
{
    if (!myWorld)
        return false;
    if (!physics::IsFinite(aOrigin) || !physics::IsFinite(aDirection) || !IsFinite(aMaxDistance))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ SceneQueries.cpp->Scene::Raycast ] Refused a ray whose origin, direction or distance is not finite.");
        return false;
    }
    const btVector3 direction = NormalisedOrZero(aDirection);
    // A zero direction or a distance of 0 or less finds nothing, with no warning.
    if (direction.isZero() || aMaxDistance <= 0.0f)
        return false;
    const btVector3 from = ToBullet(aOrigin);
    // The end point is in Bullet units, so a 250 cm ray reaches 2.5 m from the origin.
    const btVector3 to = from + direction * (aMaxDistance * MetresPerCentimetre);
    ClosestRay callback(aMask, aFilter);
    myWorld->rayTest(from, to, callback);
    // Only an accepted hit sets m_collisionObject, so a null value means nothing was hit.
    if (!callback.m_collisionObject)
        return false;
    if (aOutHit)
    {
        *aOutHit = MakeHit(callback.myShape);
        // The position is rebuilt from the ray's ends and the best fraction, then converted back
        // to centimetres. The stored normal is normalised here.
        aOutHit->position = ToCentimetres(from.lerp(to, callback.m_closestHitFraction));
        aOutHit->normal = ToVector(callback.myNormal.normalized());
        aOutHit->hasPosition = true;
        aOutHit->hasNormal = true;
    }
    return true;
}

bool Scene::Overlap(const Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition, const Quaternion& aRotation,
                    OverlapHit* aOutHit, std::uint32_t aMask, QueryFilterFunction aFilter)
{
    if (!myWorld)
        return false;
    if (!physics::IsFinite(aPosition) || !physics::IsFinite(aRotation))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ SceneQueries.cpp->Scene::Overlap ] Refused an overlap whose position or rotation is not finite.");
        return false;
    }
    std::string error;
    // The query shape lives only for this call. The query object is on the stack and is never
    // added to the world.
    std::unique_ptr<btCollisionShape> shape(Shape::BuildCollisionShape(aGeometry, error));
    if (!shape)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Warning,
                             "[ SceneQueries.cpp->Scene::Overlap ] Refused the query geometry! {}", error);
        return false;
    }
    btCollisionObject query;
    query.setCollisionShape(shape.get());
    query.setWorldTransform(ToBullet(aPosition, aRotation.GetNormalized()));
    // Single plus stop-at-first returns the first accepted shape found, as the header says, not
    // the nearest one.
    OverlapCollector callback(&query, aMask, aFilter, true, true);
    myWorld->contactTest(&query, callback);
    if (callback.myShapes.empty())
        return false;
    if (aOutHit)
    {
        aOutHit->shape = callback.myShapes.front();
        aOutHit->actor = aOutHit->shape ? aOutHit->shape->GetActor() : nullptr;
    }
    return true;
}

bool Scene::CollectSweepHits(const char* aCaller, const Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                             const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                             std::uint32_t aMask, QueryFilterFunction aFilter, bool aIsSingle)
{
    // The list is cleared first, so a refused call leaves no stale hits for Sweep or SweepSingle.
    mySweepHits.clear();
    if (!myWorld)
        return false;
    if (!physics::IsFinite(aPosition) || !physics::IsFinite(aRotation) || !physics::IsFinite(aDirection) ||
        !IsFinite(aDistance))
    {
        LogPhysicsEngine.Log(
            Logger::LogLevel::Warning,
            "[ SceneQueries.cpp->Scene::{} ] Refused a sweep whose position, rotation, direction or distance "
            "is not finite.",
            aCaller);
        return false;
    }
    std::string error;
    std::unique_ptr<btCollisionShape> shape(Shape::BuildCollisionShape(aGeometry, error));
    // A non-convex shape gets its own message in place of any error from the builder.
    if (shape && !shape->isConvex())
        error = "Only boxes, spheres and capsules can be swept.";
    if (!shape || !shape->isConvex())
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Warning,
                             "[ SceneQueries.cpp->Scene::{} ] Refused the query geometry! {}", aCaller, error);
        return false;
    }
    const btVector3 direction = NormalisedOrZero(aDirection);
    const btTransform start = ToBullet(aPosition, aRotation.GetNormalized());

    // Shapes the geometry already overlaps: PhysX reports them at distance 0 without a position,
    // Bullet's sweeps pass through them.
    btCollisionObject query;
    query.setCollisionShape(shape.get());
    query.setWorldTransform(start);
    // Start overlaps are gathered from every object, without stopping at the first.
    OverlapCollector overlaps(&query, aMask, aFilter, aIsSingle, false);
    myWorld->contactTest(&query, overlaps);
    for (std::size_t i = 0; i < overlaps.myShapes.size(); ++i)
    {
        SweepCandidate candidate;
        candidate.hit = MakeHit(overlaps.myShapes[i]);
        // A start overlap has no position; its normal points against the sweep direction, and is
        // the zero vector when the direction is zero.
        candidate.hit.normal = ToVector(-direction);
        candidate.hit.hasNormal = true;
        candidate.kind = overlaps.myKinds[i];
        mySweepHits.push_back(candidate);
    }

    // A negative distance counts as 0. With zero distance or direction, only the start overlaps
    // are returned.
    const float distance = std::max(aDistance, 0.0f);
    if (direction.isZero() || distance <= 0.0f)
        return true;
    btTransform end = start;
    end.setOrigin(start.getOrigin() + direction * (distance * MetresPerCentimetre));
    SweepCollector sweep(aMask, aFilter, aIsSingle);
    myWorld->convexSweepTest(static_cast<const btConvexShape*>(shape.get()), start, end, sweep, 0.0f);
    for (const SweepCollector::Hit& hit : sweep.myHits)
    {
        // A shape already overlapping at the start is not reported again from the sweep itself.
        const bool alreadyOverlapping =
            std::any_of(mySweepHits.begin(), mySweepHits.end(),
                        [&](const SweepCandidate& aOther) { return aOther.hit.shape == hit.shape; });
        if (alreadyOverlapping)
            continue;
        SweepCandidate candidate;
        candidate.hit = MakeHit(hit.shape);
        candidate.hit.position = ToCentimetres(hit.point);
        candidate.hit.normal = ToVector(hit.normal.normalized());
        candidate.hit.hasPosition = true;
        candidate.hit.hasNormal = true;
        // The fraction is scaled back to centimetres; for example, 0.25 of a 200 cm sweep is 50
        // cm.
        candidate.distance = hit.fraction * distance;
        candidate.kind = hit.kind;
        mySweepHits.push_back(candidate);
    }
    // Nearest first (start overlaps at 0 stay ahead), cut after the nearest block.
    std::stable_sort(
        mySweepHits.begin(), mySweepHits.end(),
        [](const SweepCandidate& aLeft, const SweepCandidate& aRight) { return aLeft.distance < aRight.distance; });
    // After the stable sort, the first block is the nearest one. It is kept and everything after
    // it is dropped. Equal distances keep their insertion order, so start overlaps stay ahead.
    auto block = std::find_if(mySweepHits.begin(), mySweepHits.end(),
                              [](const SweepCandidate& aHit) { return aHit.kind == QueryHitType::Block; });
    if (block != mySweepHits.end())
        mySweepHits.erase(block + 1, mySweepHits.end());
    return true;
}

// Multi-hit sweep: filter answers decide between touch and block.
unsigned int Scene::Sweep(const Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                          const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                          QueryHit* aOutHits, std::uint64_t aMaxHits, std::uint32_t aMask, bool /*aIsPrecise*/,
                          QueryFilterFunction aFilter)
{
    if (!CollectSweepHits("Sweep", aGeometry, aPosition, aRotation, aDirection, aDistance, aMask, aFilter, false))
        return 0;
    // With more hits than room the nearest fill it.
    const auto count = static_cast<unsigned int>(std::min<std::uint64_t>(mySweepHits.size(), aMaxHits));
    if (aOutHits)
    {
        for (unsigned int i = 0; i < count; ++i)
            aOutHits[i] = mySweepHits[i].hit;
    }
    return count;
}

bool Scene::SweepSingle(const Geometry& aGeometry, const CommonUtilities::Vector3f& aPosition,
                        const Quaternion& aRotation, const CommonUtilities::Vector3f& aDirection, float aDistance,
                        QueryHit* aOutHit, std::uint32_t aMask, bool /*aIsPrecise*/, QueryFilterFunction aFilter)
{
    // Every accepted shape blocks here, so after trimming the list holds only hits up to the
    // nearest one. The front is a start overlap if any exists, otherwise the nearest sweep hit.
    if (!CollectSweepHits("SweepSingle", aGeometry, aPosition, aRotation, aDirection, aDistance, aMask, aFilter,
                          true) ||
        mySweepHits.empty())
        return false;
    if (aOutHit)
        *aOutHit = mySweepHits.front().hit;
    return true;
}
} // namespace physics
