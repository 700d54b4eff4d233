/*
 * Tests the two-way link between Reference and a Referable target. Each Reference adds itself to
 * the list its target returns from GetReferences. A dying target nulls every Reference in that
 * list, and a Reference that dies, is rebound or is moved from removes itself, so the list holds
 * just the live links in each case tested.
 */
#include "foundation/Reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using CommonUtilities::Referable;
using CommonUtilities::Reference;

namespace
{
struct Target : Referable
{
    int myValue = 0;
};
} // namespace

TEST(ReferenceTest, DyingTargetNullsEveryLink)
{
    auto target = std::make_unique<Target>();
    Reference<Target> a(target.get()), b(target.get()), c(target.get());
    EXPECT_EQ(target->GetReferences().size(), 3u);
    target.reset();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    // A Reference whose target is gone converts to false, just as Get returns nullptr.
    EXPECT_FALSE(c);
}

TEST(ReferenceTest, DyingLinkLeavesItsTargetsList)
{
    Target target;
    auto link = std::make_unique<Reference<Target>>(&target);
    Reference<Target> other(&target);
    link.reset();
    ASSERT_EQ(target.GetReferences().size(), 1u);
    EXPECT_EQ(target.GetReferences()[0], &other);
}

TEST(ReferenceTest, RebindingMovesTheLinkToTheNewTarget)
{
    Target a, b;
    Reference<Target> link(&a);
    link.Bind(&b);
    EXPECT_TRUE(a.GetReferences().empty());
    ASSERT_EQ(b.GetReferences().size(), 1u);
    EXPECT_EQ(link.Get(), &b);
}

TEST(ReferenceTest, MovingIntoAContainerLeavesOnlyTheNewLink)
{
    Target target;
    std::set<Reference<Target>, std::less<>> links;
    Reference<Target> source(&target);
    // Moving empties the source and hands its slot in the target's list to the set's element, so
    // the list then holds the element's address rather than the source's.
    links.insert(std::move(source));
    EXPECT_FALSE(source);
    ASSERT_EQ(target.GetReferences().size(), 1u);
    EXPECT_EQ(target.GetReferences()[0], &*links.begin());
    // std::less<> enables heterogeneous lookup, so the set can be searched with a plain Target
    // pointer without building a Reference.
    EXPECT_NE(links.find(&target), links.end());
    links.clear();
    EXPECT_TRUE(target.GetReferences().empty());
}

TEST(ReferenceTest, LinksOutliveTheirTargetSafely)
{
    auto link = std::make_unique<Reference<Target>>();
    {
        Target target;
        link->Bind(&target);
    }
    EXPECT_EQ(link->Get(), nullptr);
    link.reset();  // nothing to touch any more
    Target lonely; // a target with no links dies without effect
}
