#pragma once
// Culls, orders and groups the geometry pass's deferred static meshes into instance batches.
// Only meshes whose world bounding sphere reaches into the frustum are kept; they are ordered
// nearer first (squared distance of the translation row to the camera; equal distances keep the
// list's order). Two meshes share a batch when their models have the same name and their
// material lists are equal entry by entry (both empty, or descriptions equal); a mesh without
// materials has a batch of its own. Batches come out in the order of their first mesh, each
// batch's transforms in mesh order, and a batch draws with its first mesh's asset and materials.
//
// The work is a few linear walks over compact arrays, so it stays in the caches at level size:
// the meshes are read once in list order (cull, distance, pointer lookup), a radix sort orders
// 64-bit keys (distance bits, index), and the world matrices are written once, straight to their
// place in the caller's memory (the command list's upload of each batch). Names and descriptions
// are compared only for model and material pointers not seen before in the frame. Every array
// keeps its memory from frame to frame.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/FrustumPlanes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Material;
class MeshInstance;
class Model;

class InstanceBatcher
{
public:
    struct Batch
    {
        const MeshInstance* myFirst; // draws with its model asset and material list
        std::uint32_t myCount;       // of transforms
    };

    // The frame's list (a mesh may be listed more than once); meshes without a model are left out.
    // The meshes must outlive the use of the batches.
    void Build(std::span<const MeshInstance* const> someInstances,
               const CommonUtilities::Vector3<float>& aCameraPosition, const FrustumPlanes& somePlanes);
    // The frame's meshes themselves, each listed once per deferred entry of its material list
    // (as SplitByMaterialDomain lists them), without a list of pointers in between.
    void BuildDeferred(std::span<const MeshInstance> someMeshes, const CommonUtilities::Vector3<float>& aCameraPosition,
                       const FrustumPlanes& somePlanes);
    std::span<const Batch> Batches() const { return myBatches; }
    // Writes each batch's transforms, in order, as packed matrices from someDestinations[batch]
    // (any alignment); a batch whose destination is null is skipped.
    void WriteTransforms(std::span<std::byte* const> someDestinations) const;

private:
    using MaterialList = std::vector<std::shared_ptr<Material>>;
    static constexpr std::uint32_t None = 0xffffffffu;
    // How far ahead the walks ask for memory they will read at random.
    static constexpr std::size_t PrefetchDistance = 16;

    // A culled-in mesh, in list order.
    struct Visible
    {
        const MeshInstance* myMesh;
        std::uint32_t myGroup;
        std::uint32_t myRank; // place within its batch
    };
    // One equality class of the frame: the meshes of one batch.
    struct Group
    {
        const Model* myModel;              // of the first mesh met in list order
        const MaterialList* myMaterials;   // ditto; null for a mesh without materials
        std::uint32_t myNextOfName = None; // the next group whose model has the same name
        std::uint32_t myBatch = None;
    };
    // One set of model and material pointers seen this frame and its group.
    struct PointerKey
    {
        const Model* myModel = nullptr; // null in a free slot
        const MaterialList* myMaterials = nullptr;
        std::uint64_t myHash = 0;
        std::uint32_t myGroup = None;

        bool IsFree() const { return !myModel; }
    };
    // The groups of one model name, linked through Group::myNextOfName.
    struct NameKey
    {
        std::uint64_t myHash = 0;
        std::uint32_t myFirstGroup = None; // None in a free slot
        std::uint32_t myLastGroup = None;

        bool IsFree() const { return myFirstGroup == None; }
    };

    void Clear();
    // Culls the mesh; kept, it is keyed and listed aListingCount times.
    void AddListed(const MeshInstance& aMesh, std::size_t aListingCount,
                   const CommonUtilities::Vector3<float>& aCameraPosition, const FrustumPlanes& somePlanes);
    std::uint32_t GroupOf(const Model& aModel, const MaterialList& someMaterials);
    std::uint32_t FindOrAddEqualGroup(const Model& aModel, const MaterialList& someMaterials);
    void SortKeys();
    void RankInBatches();

    static std::uint64_t HashPointers(const Model* aModel, const MaterialList& someMaterials);
    static bool HasSamePointers(const MaterialList& someFirst, const MaterialList& someSecond);
    static bool HasEqualMaterials(const MaterialList& someFirst, const MaterialList& someSecond);
    template <typename Slot>
    static void GrowTable(std::vector<Slot>& aTable, std::size_t anEntryCount);

    std::vector<Visible> myVisible;
    std::vector<std::uint64_t> myKeys; // squared distance bits << 32 | index into myVisible
    std::vector<std::uint64_t> mySortScratch;
    std::vector<Group> myGroups;
    std::vector<PointerKey> myPointerTable; // open addressing, linear probing
    std::size_t myPointerCount = 0;
    std::vector<NameKey> myNameTable; // ditto
    std::size_t myNameCount = 0;
    std::vector<Batch> myBatches;
    // The last pointers looked up: neighbours in a list often share them.
    const Model* myLastModel = nullptr;
    const MaterialList* myLastMaterials = nullptr;
    std::uint32_t myLastGroup = None;
};
