// The pair scan's hash table of touching pairs, against a std::map doing the same operations:
// insertion, lookup, removal by a visit, tombstones reused, growth and shrinking.

#include "physics/PairTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

using physics::PairKey;
using physics::PairTable;

namespace
{
struct TableEntry
{
    PairKey key;
    int value = 0;
};

// Pointer-like keys: aligned, close together, as the scan's actor and shape addresses are.
PairKey TableKey(std::uint32_t aFirst, std::uint32_t aSecond)
{
    constexpr std::uintptr_t Base = 0x7f3a12340000u;
    return {Base + aFirst * 64u, Base + aSecond * 64u};
}

void ExpectTableMatches(PairTable<TableEntry>& aTable, const std::map<PairKey, int>& aReference,
                        std::uint32_t aKeyRange)
{
    ASSERT_EQ(aTable.Size(), aReference.size());
    std::size_t visited = 0;
    aTable.ForEach([&](TableEntry& aEntry) {
        ++visited;
        const auto found = aReference.find(aEntry.key);
        ASSERT_NE(found, aReference.end());
        EXPECT_EQ(aEntry.value, found->second);
    });
    EXPECT_EQ(visited, aReference.size());
    for (std::uint32_t a = 0; a < aKeyRange; ++a)
        for (std::uint32_t b = 0; b < 4; ++b)
        {
            const PairKey key = TableKey(a, b);
            const TableEntry* entry = aTable.Find(key);
            const auto found = aReference.find(key);
            ASSERT_EQ(entry != nullptr, found != aReference.end()) << a << "," << b;
            if (entry)
            {
                EXPECT_EQ(entry->value, found->second);
            }
        }
}
} // namespace

TEST(PhysicsPairTable, AnEmptyTableFindsNothingAndInsertMakesOneEntryPerKey)
{
    PairTable<TableEntry> table;
    EXPECT_EQ(table.Find(TableKey(1, 2)), nullptr);
    table.RemoveIf([](TableEntry&) { return true; });

    const auto [first, firstIsNew] = table.Insert(TableKey(1, 2));
    ASSERT_TRUE(firstIsNew);
    first->value = 7;
    const auto [again, againIsNew] = table.Insert(TableKey(1, 2));
    EXPECT_FALSE(againIsNew);
    EXPECT_EQ(again->value, 7);
    // The order of the two words matters: the scan orders them itself where it must.
    EXPECT_TRUE(table.Insert(TableKey(2, 1)).second);
    EXPECT_EQ(table.Size(), 2u);
}

// Steps like the scan's: a batch of insertions, then removal of what a visit picks, with the
// table checked against the map after each; over enough steps to grow, fill with tombstones,
// rehash and empty out.
TEST(PhysicsPairTable, MatchesAMapThroughInsertionsAndRemovals)
{
    constexpr std::uint32_t KeyRange = 600;
    std::mt19937 random(1234);
    PairTable<TableEntry> table;
    std::map<PairKey, int> reference;
    for (int step = 0; step < 200; ++step)
    {
        // Phases: growing, churning, shrinking to nothing, growing again.
        const int phase = (step / 50) % 4;
        const int inserts = phase == 0 ? 40 : phase == 1 ? 15 : phase == 2 ? 0 : 60;
        for (int i = 0; i < inserts; ++i)
        {
            const PairKey key = TableKey(random() % KeyRange, random() % 4);
            const auto [entry, isNew] = table.Insert(key);
            ASSERT_EQ(isNew, reference.count(key) == 0);
            if (isNew)
                entry->value = static_cast<int>(random() % 1000);
            reference[key] = entry->value;
        }
        const std::uint32_t cut = phase == 2 ? 3 : 20;
        table.RemoveIf([&](TableEntry& aEntry) {
            if (random() % cut != 0)
                return false;
            reference.erase(aEntry.key);
            return true;
        });
        ExpectTableMatches(table, reference, KeyRange);
        if (HasFatalFailure())
            return;
    }
}

TEST(PhysicsPairTable, RemovingEverythingLeavesATableThatFillsAgain)
{
    PairTable<TableEntry> table;
    for (std::uint32_t round = 0; round < 3; ++round)
    {
        for (std::uint32_t a = 0; a < 100; ++a)
            table.Insert(TableKey(a, round)).first->value = static_cast<int>(a);
        ASSERT_EQ(table.Size(), 100u);
        for (std::uint32_t a = 0; a < 100; ++a)
        {
            const TableEntry* entry = table.Find(TableKey(a, round));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->value, static_cast<int>(a));
        }
        table.RemoveIf([](TableEntry&) { return true; });
        EXPECT_EQ(table.Size(), 0u);
        EXPECT_EQ(table.Find(TableKey(5, round)), nullptr);
    }
}
