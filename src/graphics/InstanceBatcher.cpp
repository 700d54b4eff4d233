/*
 * Groups the visible mesh instances into batches of meshes that share a model name and equal
 * materials, and lays out where each mesh's world matrix goes. Build and BuildDeferred clear the
 * state, cull each mesh by its world bounding sphere, and record one listing per mesh (or per
 * deferred material) as a 64-bit key: the squared camera distance in the high half and the
 * listing's index in the low half. Groups are found through two open-addressing tables, one keyed
 * by model and material pointers and one by model name, whose groups are compared by material
 * description. SortKeys orders the keys by distance, RankInBatches numbers the batches and each
 * listing's place in them, and WriteTransforms then copies the matrices, so it needs a finished
 * build.
 */
#include "graphics/InstanceBatcher.h"

#include "foundation/CachePrefetch.h"
#include "graphics/Material.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/SphereCulling.h"

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

using CommonUtilities::Vector3;

namespace
{
// Sizes an open-addressing table to at least twice its entries, a power of two.
std::size_t TableSizeFor(std::size_t anEntryCount)
{
    // Example: 5 entries gives 10, raised to 16; 20 entries gives 40, rounded to 64. A table is
    // never more than half full, so a probe always reaches a free slot.
    return std::bit_ceil(anEntryCount * 2 < 16 ? std::size_t{16} : anEntryCount * 2);
}

std::uint64_t HashName(const Model& aModel)
{
    return std::hash<std::string_view>{}(std::string_view(aModel.GetName()));
}
} // namespace

void InstanceBatcher::Clear()
{
    myVisible.clear();
    myKeys.clear();
    myGroups.clear();
    myBatches.clear();
    // The tables keep their size between builds; slots are reset only when something was stored in
    // them.
    if (myPointerCount > 0)
        for (PointerKey& slot : myPointerTable)
            slot = PointerKey{};
    myPointerCount = 0;
    if (myNameCount > 0)
        for (NameKey& slot : myNameTable)
            slot = NameKey{};
    myNameCount = 0;
    // The one-entry cache points into the last build's meshes and material lists, so it has to go
    // with them.
    myLastModel = nullptr;
    myLastMaterials = nullptr;
    myLastGroup = None;
}

void InstanceBatcher::Build(std::span<const MeshInstance* const> someInstances, const Vector3<float>& aCameraPosition,
                            const FrustumPlanes& somePlanes)
{
    Clear();
    // Every pointer in the span is dereferenced, so none may be null.
    for (const MeshInstance* instance : someInstances)
        AddListed(*instance, 1, aCameraPosition, somePlanes);
    // RankInBatches reads the keys in sorted order, so the sort must come first.
    SortKeys();
    RankInBatches();
}

void InstanceBatcher::BuildDeferred(std::span<const MeshInstance> someMeshes, const Vector3<float>& aCameraPosition,
                                    const FrustumPlanes& somePlanes)
{
    Clear();
    const std::size_t meshCount = someMeshes.size();
    for (std::size_t index = 0; index < meshCount; ++index)
    {
        // Ask for the meshes a few ahead, and for the material lists (each a block of its own on
        // the heap, where the hardware does not guess the next one) of meshes asked for before.
        if (index + PrefetchDistance < meshCount)
            PrefetchBytes(&someMeshes[index + PrefetchDistance], sizeof(MeshInstance));
        if (index + PrefetchDistance / 2 < meshCount)
            __builtin_prefetch(someMeshes[index + PrefetchDistance / 2].GetMaterialList().data());
        const MeshInstance& mesh = someMeshes[index];
        // A mesh with two deferred materials is listed twice, with the same group and distance but
        // different indices.
        std::size_t listings = 0;
        for (const std::shared_ptr<Material>& material : mesh.GetMaterialList())
            listings += IsDeferredEntry(material) ? 1 : 0;
        if (listings > 0)
            AddListed(mesh, listings, aCameraPosition, somePlanes);
    }
    SortKeys();
    RankInBatches();
}

void InstanceBatcher::AddListed(const MeshInstance& aMesh, std::size_t aListingCount,
                                const Vector3<float>& aCameraPosition, const FrustumPlanes& somePlanes)
{
    // The tables are made at 16 slots on first use, so GroupOf's mask, size minus one, is valid.
    if (myPointerTable.empty())
        myPointerTable.resize(TableSizeFor(0));
    if (myNameTable.empty())
        myNameTable.resize(TableSizeFor(0));
    const Model* model = aMesh.GetModel();
    if (!model)
        return;
    const auto& world = aMesh.GetTransform();
    const BoundingSphere sphere = GetWorldBoundingSphere(model->GetBoundingSphere(), world);
    if (!IsSphereInFrustum(somePlanes, sphere.myCenter, sphere.myRadius))
        return;
    const Vector3<float> offset = world.GetTranslation() - aCameraPosition;
    const float distance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    // A sum of squares is never negative, so its bits order as the values do (NaN last).
    const std::uint64_t distanceKey = std::uint64_t{std::bit_cast<std::uint32_t>(distance)} << 32;
    const std::uint32_t group = GroupOf(*model, aMesh.GetMaterialList());
    for (std::size_t listing = 0; listing < aListingCount; ++listing)
    {
        myKeys.push_back(distanceKey | static_cast<std::uint32_t>(myVisible.size()));
        // The rank stays 0 until RankInBatches sets it.
        myVisible.push_back({&aMesh, group, 0});
    }
}

std::uint32_t InstanceBatcher::GroupOf(const Model& aModel, const MaterialList& someMaterials)
{
    if (someMaterials.empty())
    {
        // Never equal to anything: a class of its own, which no later mesh can join.
        myGroups.push_back({&aModel, nullptr});
        return static_cast<std::uint32_t>(myGroups.size() - 1);
    }
    // Meshes in a row with the same model and the same material pointers skip the hash.
    if (myLastModel == &aModel && HasSamePointers(*myLastMaterials, someMaterials))
        return myLastGroup;

    const std::uint64_t hash = HashPointers(&aModel, someMaterials);
    std::size_t mask = myPointerTable.size() - 1;
    std::size_t slot = hash & mask;
    // Linear probing; a miss stops on a free slot, which is then used for the new entry.
    for (; !myPointerTable[slot].IsFree(); slot = (slot + 1) & mask)
    {
        const PointerKey& known = myPointerTable[slot];
        if (known.myHash == hash && known.myModel == &aModel && HasSamePointers(*known.myMaterials, someMaterials))
        {
            myLastModel = &aModel;
            myLastMaterials = &someMaterials;
            myLastGroup = known.myGroup;
            return known.myGroup;
        }
    }
    // A pointer miss falls back to comparing names and descriptions. Distinct Material objects
    // with equal descriptions can therefore share a group.
    const std::uint32_t group = FindOrAddEqualGroup(aModel, someMaterials);
    // Example: with 8 of 16 slots used, (8 + 1) * 2 = 18 > 16, so the table grows to 32. The slot
    // found before the growth is then stale, and the probe is repeated.
    if ((myPointerCount + 1) * 2 > myPointerTable.size())
    {
        GrowTable(myPointerTable, myPointerCount + 1);
        mask = myPointerTable.size() - 1;
        for (slot = hash & mask; !myPointerTable[slot].IsFree(); slot = (slot + 1) & mask)
        {
        }
    }
    // Stores the material list's address, which must stay valid until Clear.
    myPointerTable[slot] = {&aModel, &someMaterials, hash, group};
    ++myPointerCount;
    myLastModel = &aModel;
    myLastMaterials = &someMaterials;
    myLastGroup = group;
    return group;
}

// Each name entry chains every group whose model has that name, through myNextOfName from
// myFirstGroup to myLastGroup.
std::uint32_t InstanceBatcher::FindOrAddEqualGroup(const Model& aModel, const MaterialList& someMaterials)
{
    const std::uint64_t hash = HashName(aModel);
    const std::string_view name(aModel.GetName());
    std::size_t mask = myNameTable.size() - 1;
    std::size_t slot = hash & mask;
    for (; !myNameTable[slot].IsFree(); slot = (slot + 1) & mask)
    {
        NameKey& known = myNameTable[slot];
        // Either a hash collision or a different name: keep probing.
        if (known.myHash != hash || std::string_view(myGroups[known.myFirstGroup].myModel->GetName()) != name)
            continue;
        // The first group in the chain with equal materials wins, even if its Model object is a
        // different one with the same name.
        for (std::uint32_t group = known.myFirstGroup; group != None; group = myGroups[group].myNextOfName)
            if (HasEqualMaterials(someMaterials, *myGroups[group].myMaterials))
                return group;
        // Nothing in the chain matches, so a new group is appended at the tail; myLastGroup makes
        // that step constant-time.
        const auto added = static_cast<std::uint32_t>(myGroups.size());
        myGroups.push_back({&aModel, &someMaterials});
        myGroups[known.myLastGroup].myNextOfName = added;
        known.myLastGroup = added;
        return added;
    }
    const auto added = static_cast<std::uint32_t>(myGroups.size());
    myGroups.push_back({&aModel, &someMaterials});
    if ((myNameCount + 1) * 2 > myNameTable.size())
    {
        GrowTable(myNameTable, myNameCount + 1);
        mask = myNameTable.size() - 1;
        for (slot = hash & mask; !myNameTable[slot].IsFree(); slot = (slot + 1) & mask)
        {
        }
    }
    // A new name starts a chain of one group, which is both its first and its last.
    myNameTable[slot] = {hash, added, added};
    ++myNameCount;
    return added;
}

template <typename Slot>
void InstanceBatcher::GrowTable(std::vector<Slot>& aTable, std::size_t anEntryCount)
{
    // Each stored entry is placed again by the hash it keeps, so no hash is computed a second
    // time.
    std::vector<Slot> old = std::move(aTable);
    aTable.assign(TableSizeFor(anEntryCount), Slot{});
    const std::size_t mask = aTable.size() - 1;
    for (const Slot& entry : old)
    {
        if (entry.IsFree())
            continue;
        std::size_t slot = entry.myHash & mask;
        while (!aTable[slot].IsFree())
            slot = (slot + 1) & mask;
        aTable[slot] = entry;
    }
}

void InstanceBatcher::SortKeys()
{
    // Least significant digit first over the distance bits, eight at a time; each pass is stable,
    // so equal distances keep the list's order (the index in the low half rises with it).
    constexpr int Digits = 4;
    // One pass over the keys fills the counts for all four distance bytes.
    std::array<std::array<std::uint32_t, 256>, Digits> counts{};
    for (const std::uint64_t key : myKeys)
        for (int digit = 0; digit < Digits; ++digit)
            ++counts[digit][(key >> (32 + 8 * digit)) & 0xff];
    mySortScratch.resize(myKeys.size());
    const std::size_t count = myKeys.size();
    for (int digit = 0; digit < Digits; ++digit)
    {
        std::array<std::uint32_t, 256>& bucket = counts[digit];
        const int shift = 32 + 8 * digit;
        // If one bucket holds every key, every key has the same byte there.
        if (count == 0 || bucket[(myKeys[0] >> shift) & 0xff] == count)
            continue; // every key has this digit: the pass would change nothing
        // Turns the counts into start offsets: counts {3, 0, 2} become {0, 3, 3}.
        std::uint32_t start = 0;
        for (std::uint32_t& slot : bucket)
        {
            const std::uint32_t size = slot;
            slot = start;
            start += size;
        }
        for (const std::uint64_t key : myKeys)
            mySortScratch[bucket[(key >> shift) & 0xff]++] = key;
        // Swapping after each pass leaves the latest order in myKeys. The index half is never
        // sorted; it only rises because the listings were added in order.
        myKeys.swap(mySortScratch);
    }
}

void InstanceBatcher::RankInBatches()
{
    // Batches in the order of their first mesh; each mesh's place within its batch. The keys
    // visit the listings in distance order, all over the array: ask for them ahead.
    const std::size_t keyCount = myKeys.size();
    for (std::size_t index = 0; index < keyCount; ++index)
    {
        if (index + PrefetchDistance < keyCount)
            __builtin_prefetch(&myVisible[static_cast<std::uint32_t>(myKeys[index + PrefetchDistance])], 1);
        Visible& visible = myVisible[static_cast<std::uint32_t>(myKeys[index])];
        Group& group = myGroups[visible.myGroup];
        // A group with no batch yet is marked None. Batches are numbered in the order of their
        // nearest listing, and each batch keeps its first mesh.
        if (group.myBatch == None)
        {
            group.myBatch = static_cast<std::uint32_t>(myBatches.size());
            myBatches.push_back({visible.myMesh, 0});
        }
        // Example: three listings of one batch at distances 9, 1 and 4 get the ranks 2, 0 and 1.
        visible.myRank = myBatches[group.myBatch].myCount++;
    }
}

void InstanceBatcher::WriteTransforms(std::span<std::byte* const> someDestinations) const
{
    // Read in list order (the meshes' own order in memory), each matrix written once to its place.
    // A batch's matrices land in distance order, so the writes jump about its upload: ask for
    // each place a few meshes ahead.
    constexpr std::size_t MatrixSize = sizeof(CommonUtilities::Matrix4x4<float>);
    auto placeOf = [&](const Visible& aVisible) -> std::byte* {
        const std::uint32_t batch = myGroups[aVisible.myGroup].myBatch;
        // Destinations are indexed by batch. A missing or null destination skips that batch, and
        // each one must hold the batch's count of matrices.
        std::byte* destination = batch < someDestinations.size() ? someDestinations[batch] : nullptr;
        return destination ? destination + std::size_t{aVisible.myRank} * MatrixSize : nullptr;
    };
    const std::size_t count = myVisible.size();
    for (std::size_t index = 0; index < count; ++index)
    {
        if (index + PrefetchDistance < count)
            if (std::byte* ahead = placeOf(myVisible[index + PrefetchDistance]))
                __builtin_prefetch(ahead, 1);
        const Visible& visible = myVisible[index];
        if (std::byte* place = placeOf(visible))
            std::memcpy(place, &visible.myMesh->GetTransform(), MatrixSize);
    }
}

std::uint64_t InstanceBatcher::HashPointers(const Model* aModel, const MaterialList& someMaterials)
{
    // 64-bit FNV-1a over the pointer values, folded so the low bits (the table's index) mix too.
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const void* aPointer) {
        hash ^= reinterpret_cast<std::uintptr_t>(aPointer);
        hash *= 1099511628211ull;
        hash ^= hash >> 29;
    };
    mix(aModel);
    for (const std::shared_ptr<Material>& material : someMaterials)
        mix(material.get());
    return hash;
}

bool InstanceBatcher::HasSamePointers(const MaterialList& someFirst, const MaterialList& someSecond)
{
    // Compares by identity and by position: the same materials in another order do not match.
    if (someFirst.size() != someSecond.size())
        return false;
    for (std::size_t i = 0; i < someFirst.size(); ++i)
        if (someFirst[i].get() != someSecond[i].get())
            return false;
    return true;
}

bool InstanceBatcher::HasEqualMaterials(const MaterialList& someFirst, const MaterialList& someSecond)
{
    // An empty list never matches, so meshes without materials each keep a group of their own.
    if (someFirst.empty() || someFirst.size() != someSecond.size())
        return false;
    for (std::size_t i = 0; i < someFirst.size(); ++i)
    {
        // A null entry matches only another null entry.
        if (!someFirst[i] != !someSecond[i])
            return false;
        // Entries match when they are the same pointer or their descriptions compare equal.
        if (someFirst[i] && someFirst[i] != someSecond[i] && !(someFirst[i]->GetDesc() == someSecond[i]->GetDesc()))
            return false;
    }
    return true;
}
