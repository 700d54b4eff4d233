/*
 * Pins down the storage sizes, numbering and name tables of four enums, so that reordering or
 * resizing any of them breaks the build or these tests. Each global table maps enum values to
 * their spelling. The easing type also has a reverse table from name to value, and the tests check
 * that the two are exact inverses. Missing keys are checked to be absent with contains, and in
 * places to throw std::out_of_range from at.
 */
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "foundation/EasingType.h"
#include "foundation/EntityStateType.h"
#include "foundation/FocusType.h"
#include "foundation/WaypointType.h"

// These checks run at compile time, so a change to an underlying type or to the last enumerators
// fails the build before any test runs.
static_assert(sizeof(EasingType) == 1);
static_assert(sizeof(EntityStateType) == 4 && sizeof(WaypointType) == 4 && sizeof(FocusType) == 4);
static_assert(static_cast<int>(EntityStateType::COUNT) == 35);
static_assert(static_cast<int>(EasingType::InOutBounce) == 30);

namespace
{
// Collects the mapped strings into a set. A set smaller than its table means two values share a
// name.
template <typename Map>
std::set<std::string> MappedNames(const Map& aMap)
{
    std::set<std::string> names;
    for (const auto& [key, name] : aMap)
        names.insert(name);
    return names;
}
} // namespace

TEST(EnumNameTables, EntityStateNames)
{
    // 36 entries cover the values 0 through 35, so COUNT, at 35, has a name of its own.
    EXPECT_EQ(globalEntityStateTypeNames.size(), 36u);
    EXPECT_EQ(MappedNames(globalEntityStateTypeNames).size(), 36u);
    for (int value = 0; value <= 35; ++value)
        EXPECT_TRUE(globalEntityStateTypeNames.contains(static_cast<EntityStateType>(value))) << value;
    const std::pair<EntityStateType, const char*> spots[] = {
        {EntityStateType::EMPTY, "EMPTY"},
        {EntityStateType::Idle, "Idle"},
        {EntityStateType::BubbleStasis, "BubbleStasis"},
        {EntityStateType::Landing, "Landing"},
        {EntityStateType::AbilityPickUp, "AbilityPickUp"},
        {EntityStateType::BubbleJump, "BubbleJump"},
        {EntityStateType::PlayerSpotted, "PlayerSpotted"},
        {EntityStateType::FinalSequence, "FinalSequence"},
        {EntityStateType::COUNT, "COUNT"},
    };
    for (const auto& [value, name] : spots)
        EXPECT_EQ(globalEntityStateTypeNames.at(value), name);
    // Two mid-range values are pinned so that an enumerator inserted or removed in the middle also
    // shows up.
    EXPECT_EQ(static_cast<int>(EntityStateType::Landing), 12);
    EXPECT_EQ(static_cast<int>(EntityStateType::AbilitySequencePlunge), 33);
    // 36 is one past COUNT; it must have no name, and at must throw for it.
    EXPECT_FALSE(globalEntityStateTypeNames.contains(static_cast<EntityStateType>(36)));
    EXPECT_THROW((void)globalEntityStateTypeNames.at(static_cast<EntityStateType>(36)), std::out_of_range);
}

TEST(EnumNameTables, WaypointNames)
{
    EXPECT_EQ(globalWaypointTypeNames.size(), 5u);
    EXPECT_EQ(globalWaypointTypeNames.at(WaypointType::INVALID), "INVALID");
    EXPECT_EQ(globalWaypointTypeNames.at(WaypointType::Platform), "Platform");
    EXPECT_EQ(globalWaypointTypeNames.at(WaypointType::Player), "Player");
    EXPECT_EQ(globalWaypointTypeNames.at(WaypointType::Watcher), "Watcher");
    // Values 4, 5 and -1 are reached by casting from integers: 4 must spell "Camera", while 5 and
    // -1 lie outside the five entries.
    EXPECT_EQ(globalWaypointTypeNames.at(static_cast<WaypointType>(4)), "Camera");
    EXPECT_FALSE(globalWaypointTypeNames.contains(static_cast<WaypointType>(5)));
    EXPECT_FALSE(globalWaypointTypeNames.contains(static_cast<WaypointType>(-1)));
}

TEST(EnumNameTables, EasingNamesAndValuesAreInverse)
{
    // 31 entries: Linear plus ten families of three.
    EXPECT_EQ(globalEasingTypeValues.size(), 31u);
    EXPECT_EQ(globalEasingTypeNames.size(), 31u);
    EXPECT_EQ(MappedNames(globalEasingTypeNames).size(), 31u);
    for (const auto& [name, value] : globalEasingTypeValues)
        EXPECT_EQ(globalEasingTypeNames.at(value), name);
    for (const auto& [value, name] : globalEasingTypeNames)
        EXPECT_EQ(globalEasingTypeValues.at(name), value);

    // The pattern: Linear, then In, Out, InOut for each family in order.
    const char* families[] = {"Quad", "Cubic", "Quart", "Quint", "Sine", "Expo", "Circ", "Back", "Elastic", "Bounce"};
    EXPECT_EQ(globalEasingTypeNames.at(static_cast<EasingType>(0)), "Linear");
    // Family f takes the three values starting at 1 + 3f. For Bounce, f = 9, that gives InBounce
    // 28, OutBounce 29 and InOutBounce 30, which matches the static_assert.
    for (int f = 0; f < 10; ++f)
    {
        EXPECT_EQ(globalEasingTypeNames.at(static_cast<EasingType>(1 + 3 * f)), std::string("In") + families[f]);
        EXPECT_EQ(globalEasingTypeNames.at(static_cast<EasingType>(2 + 3 * f)), std::string("Out") + families[f]);
        EXPECT_EQ(globalEasingTypeNames.at(static_cast<EasingType>(3 + 3 * f)), std::string("InOut") + families[f]);
    }

    EXPECT_EQ(globalEasingTypeValues.at("InOutBounce"), EasingType::InOutBounce);
    EXPECT_EQ(static_cast<int>(globalEasingTypeValues.at("Linear")), 0);
    // Name lookup is exact: different case, a trailing space, a bare family name and the empty
    // string all miss.
    for (const char* missing : {"linear", "InOutBounce ", "Bounce", ""})
        EXPECT_FALSE(globalEasingTypeValues.contains(missing)) << '"' << missing << '"';
    EXPECT_THROW((void)globalEasingTypeValues.at("Bounce"), std::out_of_range);
}

TEST(EnumNameTables, FocusNames)
{
    // Only the values 0 and 1 have names; 2 is checked to be absent.
    EXPECT_EQ(globalFocusTypeNames.size(), 2u);
    EXPECT_EQ(globalFocusTypeNames.at(FocusType::Free), "Free");
    EXPECT_EQ(globalFocusTypeNames.at(static_cast<FocusType>(1)), "LookAt");
    EXPECT_FALSE(globalFocusTypeNames.contains(static_cast<FocusType>(2)));
}
