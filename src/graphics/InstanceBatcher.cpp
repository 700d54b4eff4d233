#include "graphics/InstanceBatcher.h"

#include "graphics/Material.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"

void InstanceBatcher::Begin(std::size_t anInstanceCount)
{
    End();
    myKeyByHash.reserve(anInstanceCount < 1024 ? anInstanceCount : 1024);
}

void InstanceBatcher::End()
{
    for (std::size_t i = 0; i < myBatchCount; ++i)
    {
        InstanceBatch& batch = myBatches[i];
        batch.myModelAsset.reset();
        batch.myMaterials.clear();
        batch.myTransforms.clear();
    }
    myBatchCount = 0;
    myKeys.clear();
    myKeyByHash.clear();
    myFirstOfName.clear();
    myNextOfName.clear();
    myLastOfName.clear();
}

std::uint64_t InstanceBatcher::HashPointers(const Model* aModel, const MaterialList& someMaterials)
{
    // 64-bit FNV-1a over the pointer values.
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
    if (someFirst.size() != someSecond.size())
        return false;
    for (std::size_t i = 0; i < someFirst.size(); ++i)
        if (someFirst[i].get() != someSecond[i].get())
            return false;
    return true;
}

bool InstanceBatcher::HasEqualMaterials(const MaterialList& someFirst, const MaterialList& someSecond)
{
    if (someFirst.empty() || someFirst.size() != someSecond.size())
        return false;
    for (std::size_t i = 0; i < someFirst.size(); ++i)
    {
        if (!someFirst[i] != !someSecond[i])
            return false;
        if (someFirst[i] && someFirst[i] != someSecond[i] && !(someFirst[i]->GetDesc() == someSecond[i]->GetDesc()))
            return false;
    }
    return true;
}

std::uint32_t InstanceBatcher::FindEqualBatch(const Model& aModel, const MaterialList& someMaterials) const
{
    const auto first = myFirstOfName.find(std::string_view(aModel.GetName()));
    if (first == myFirstOfName.end())
        return None;
    for (std::uint32_t batch = first->second; batch != None; batch = myNextOfName[batch])
        if (HasEqualMaterials(someMaterials, myBatches[batch].myMaterials))
            return batch;
    return None;
}

std::uint32_t InstanceBatcher::NewBatch(const MeshInstance& anInstance)
{
    const auto index = static_cast<std::uint32_t>(myBatchCount++);
    if (myBatches.size() < myBatchCount)
        myBatches.emplace_back();
    InstanceBatch& batch = myBatches[index];
    batch.myModelAsset = anInstance.GetModelAsset();
    batch.myMaterials = anInstance.GetMaterialList();

    // Named after the batch's own model, as later meshes compare against it.
    myNextOfName.push_back(None);
    myLastOfName.push_back(None);
    const auto [first, isNew] = myFirstOfName.try_emplace(std::string_view(batch.myModelAsset->myResource->GetName()), index);
    if (!isNew)
    {
        const std::uint32_t head = first->second;
        myNextOfName[myLastOfName[head]] = index;
        myLastOfName[head] = index;
    }
    else
    {
        myLastOfName[index] = index;
    }
    return index;
}

void InstanceBatcher::Add(const MeshInstance& anInstance)
{
    const Model* model = anInstance.GetModel();
    if (!model)
        return;
    const MaterialList& materials = anInstance.GetMaterialList();
    std::uint32_t batch = None;
    if (materials.empty())
    {
        // Never equal to anything: a batch of its own, which no later mesh can join.
        batch = static_cast<std::uint32_t>(myBatchCount++);
        if (myBatches.size() < myBatchCount)
            myBatches.emplace_back();
        myBatches[batch].myModelAsset = anInstance.GetModelAsset();
        myBatches[batch].myTransforms.push_back(anInstance.GetTransform());
        return;
    }

    const std::uint64_t hash = HashPointers(model, materials);
    auto [slot, isNewHash] = myKeyByHash.try_emplace(hash, None);
    for (std::uint32_t key = slot->second; key != None; key = myKeys[key].myNext)
    {
        const PointerKey& known = myKeys[key];
        if (known.myModel == model && HasSamePointers(*known.myMaterials, materials))
        {
            batch = known.myBatch;
            break;
        }
    }
    if (batch == None)
    {
        batch = FindEqualBatch(*model, materials);
        if (batch == None)
            batch = NewBatch(anInstance);
        myKeys.push_back({model, &materials, batch, slot->second});
        slot->second = static_cast<std::uint32_t>(myKeys.size() - 1);
    }
    myBatches[batch].myTransforms.push_back(anInstance.GetTransform());
}
