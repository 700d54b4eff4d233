#pragma once
// Groups the geometry pass's deferred static meshes into instance batches in one walk. Two meshes
// share a batch when their models have the same name and their material lists are equal entry by
// entry (both empty, or descriptions equal); a mesh without materials has a batch of its own.
// Batches come out in the order of their first mesh, each batch's transforms in mesh order.
// Meshes that share the model and material pointers of an earlier one are placed by a hash of
// those pointers; names and descriptions are compared only for pointers not seen before.

#include "graphics/records/InstanceBatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

class Material;
class MeshInstance;
class Model;

class InstanceBatcher
{
public:
    // Starts a frame's grouping; anInstanceCount sizes the tables.
    void Begin(std::size_t anInstanceCount);
    // A mesh without a model is left out.
    void Add(const MeshInstance& anInstance);
    std::span<const InstanceBatch> Batches() const { return {myBatches.data(), myBatchCount}; }
    // Lets go of the frame's assets and materials; the transform arrays keep their memory.
    void End();

private:
    using MaterialList = std::vector<std::shared_ptr<Material>>;

    // One set of model and material pointers seen this frame and the batch it joined.
    struct PointerKey
    {
        const Model* myModel;
        const MaterialList* myMaterials;
        std::uint32_t myBatch;
        std::uint32_t myNext; // the next key with the same hash, or None
    };
    static constexpr std::uint32_t None = 0xffffffffu;

    static std::uint64_t HashPointers(const Model* aModel, const MaterialList& someMaterials);
    static bool HasSamePointers(const MaterialList& someFirst, const MaterialList& someSecond);
    static bool HasEqualMaterials(const MaterialList& someFirst, const MaterialList& someSecond);
    std::uint32_t FindEqualBatch(const Model& aModel, const MaterialList& someMaterials) const;
    std::uint32_t NewBatch(const MeshInstance& anInstance);

    std::vector<InstanceBatch> myBatches; // the first myBatchCount are this frame's
    std::size_t myBatchCount = 0;
    std::vector<PointerKey> myKeys;
    std::unordered_map<std::uint64_t, std::uint32_t> myKeyByHash; // first key of each hash
    // The batches of each model name in creation order, linked through myNextOfName.
    std::unordered_map<std::string_view, std::uint32_t> myFirstOfName;
    std::vector<std::uint32_t> myNextOfName;
    std::vector<std::uint32_t> myLastOfName;
};
