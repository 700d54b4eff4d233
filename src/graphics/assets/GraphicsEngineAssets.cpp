// GraphicsEngine's services for assets: texture loading, the lazy GPU buffers of models, and
// material creation.

#include "graphics/GraphicsEngine.h"

#include "assets/AssetRegistry.h"
#include "assets/FileContents.h"
#include "foundation/GraphicsLogCategories.h"
#include "foundation/Matrix4x4.h"
#include "foundation/StringHash.h"
#include "foundation/Vector.h"
#include "graphics/AnimatedModel.h"
#include "graphics/Material.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/Model.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/records/FrameTextureRegisters.h"
#include "graphics/records/SpriteVertex.h"
#include "graphics/records/VertexLayouts.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderInfo.h"
#include "graphics/rhi/Texture.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

using Logger::LogLevel;

namespace
{
// HLSL type names mapped to the C++ types of the values a material parameter holds. bool and dword
// map to unsigned int, the 4-byte form they take in a constant buffer. Built once on first use;
// the language makes that first construction thread-safe.
const std::unordered_map<std::string_view, const std::type_info*>& HLSLTypeTable()
{
    static const std::unordered_map<std::string_view, const std::type_info*> table = {
        {"float", &typeid(float)},
        {"float2", &typeid(CommonUtilities::Vector2<float>)},
        {"float3", &typeid(CommonUtilities::Vector3<float>)},
        {"float4", &typeid(CommonUtilities::Vector4<float>)},
        {"float4x4", &typeid(CommonUtilities::Matrix4x4<float>)},
        {"uint", &typeid(unsigned int)},
        {"uint2", &typeid(CommonUtilities::Vector2<unsigned int>)},
        {"uint3", &typeid(CommonUtilities::Vector3<unsigned int>)},
        {"uint4", &typeid(CommonUtilities::Vector4<unsigned int>)},
        {"int", &typeid(int)},
        {"int2", &typeid(CommonUtilities::Vector2<int>)},
        {"int3", &typeid(CommonUtilities::Vector3<int>)},
        {"int4", &typeid(CommonUtilities::Vector4<int>)},
        {"bool", &typeid(unsigned int)},
        {"dword", &typeid(unsigned int)},
    };
    return table;
}

// The numbers match the byte in MaterialDesc::myDomain. The asserts tie Particle and Sprite to the
// shared constants, so changing either side stops compiling.
enum class MaterialDomain : std::uint8_t
{
    Forward = 0,
    Deferred = 1,
    Particle = 2,
    Sprite = 3,
};
static_assert(std::uint8_t(MaterialDomain::Particle) == ParticleMaterialDomain);
static_assert(std::uint8_t(MaterialDomain::Sprite) == SpriteMaterialDomain);

// Reflection gives the same answer for the same bytes: materials of one shader reflect it once.
std::shared_ptr<const ShaderInfo> Reflect(const void* aBytes, std::size_t aSize)
{
    static std::mutex mutex;
    static std::unordered_map<std::uint64_t, std::shared_ptr<const ShaderInfo>> cache;
    // A missing stage gets one shared empty reflection; it is never hashed or stored.
    if (!aBytes)
    {
        static const auto empty = std::make_shared<const ShaderInfo>();
        return empty;
    }
    // The key combines the byte hash with the size. Every material whose stage has the same key
    // gets the same reflection object.
    const std::uint64_t key = CommonUtilities::Fnv1a64(std::string_view(static_cast<const char*>(aBytes), aSize)) ^
                              (aSize * 0x9E3779B97F4A7C15ull);
    {
        // The lock covers only the lookup, so two threads may reflect the same bytes at once.
        // emplace keeps whichever entry went in first, and both callers return that stored entry.
        std::lock_guard lock(mutex);
        if (const auto found = cache.find(key); found != cache.end())
            return found->second;
    }
    auto info = std::make_shared<const ShaderInfo>(RHI::ReflectShader(aBytes, aSize));
    std::lock_guard lock(mutex);
    return cache.emplace(key, std::move(info)).first->second;
}

// One stage's row: the description's shader name, the Material member to fill, and the locals that
// receive the bytecode pointer and size. This lets one loop handle all three stages.
struct StageShader
{
    const std::string* myName;
    std::shared_ptr<ShaderAsset> Material::*myMember;
    const void** myBytes;
    std::size_t* mySize;
};
} // namespace

// Returns null for an unknown name. GetTypeInfoFromHLSLType logs and throws instead.
const std::type_info* GraphicsEngine::FindTypeInfoFromHLSLType(std::string_view aHLSLType)
{
    const auto& table = HLSLTypeTable();
    const auto found = table.find(aHLSLType);
    return found == table.end() ? nullptr : found->second;
}

const std::type_info& GraphicsEngine::GetTypeInfoFromHLSLType(std::string_view aHLSLType)
{
    if (const std::type_info* type = FindTypeInfoFromHLSLType(aHLSLType))
        return *type;
    LogGraphicsEngine.Log(LogLevel::Error, "HLSL Type '{}' not implemented!", aHLSLType);
    throw std::out_of_range("invalid unordered_map<K, T> key");
}

bool GraphicsEngine::LoadTexture(const std::filesystem::path& aPath, Texture& aOutTexture)
{
    std::string bytes;
    // The read comes first, so a missing file is reported even before an RHI exists.
    switch (FileContents::ReadAll(aPath, bytes))
    {
    case FileContents::ReadResult::Ok:
        break;
    case FileContents::ReadResult::OpenFailed:
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to load Texture '{}'! Couldn't open file.", aPath.string());
        return false;
    case FileContents::ReadResult::ReadFailed:
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to load Texture '{}'! Couldn't read file.", aPath.string());
        return false;
    }
    if (!myRHI)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to load Texture '{}'! The graphics engine has no RHI yet.",
                              aPath.string());
        return false;
    }
    // The texture is named by the file stem, e.g. "T_Stone.dds" becomes "T_Stone".
    return myRHI->CreateTextureFromDDS(aPath.stem().string(), bytes.data(), bytes.size(), &aOutTexture);
}

bool GraphicsEngine::PrepareModel(StaticModelAsset& aModelAsset)
{
    if (!aModelAsset.myResource)
    {
        LogGraphicsEngine.Log(LogLevel::Warning, "Could not prepare Model '{}' for rendering! Vertex Buffer not valid.",
                              aModelAsset.GetName());
        return false;
    }
    // Both asset overloads check for a loaded resource and then pass the asset's name, which names
    // the buffers.
    return PrepareModel(aModelAsset.GetName(), *aModelAsset.myResource);
}

bool GraphicsEngine::PrepareModel(AnimatedModelAsset& aModelAsset)
{
    if (!aModelAsset.myResource)
    {
        LogGraphicsEngine.Log(LogLevel::Warning, "Could not prepare Model '{}' for rendering! Vertex Buffer not valid.",
                              aModelAsset.GetName());
        return false;
    }
    return PrepareModel(aModelAsset.GetName(), *aModelAsset.myResource);
}

bool GraphicsEngine::PrepareModel(std::string_view aName, Model& aModel)
{
    // The acquire load pairs with the release store at the end. A thread that sees true also sees
    // both buffers written.
    if (aModel.myIsPrepared.load(std::memory_order_acquire))
        return true;

    // Both render threads may reach a new model in one frame: the second waits for the first's
    // buffers instead of making its own.
    std::lock_guard lock(aModel.myPrepareMutex);
    MeshData& meshData = aModel.myMeshData;
    // Each buffer is made only when not yet valid. If the index buffer fails, the vertex buffer
    // stays, and the next call makes only the index buffer.
    if (!meshData.myVertexBuffer.IsValid())
    {
        GPUBuffer buffer;
        // Named after the asset, e.g. "SM_Crate" gives "SM_Crate_VX". A failure leaves the
        // prepared flag false, so a later call tries again.
        if (!myRHI || !myRHI->CreateVertexBuffer(std::string(aName) + "_VX", meshData.myVertices, buffer) ||
            !buffer.IsValid())
        {
            LogGraphicsEngine.Log(LogLevel::Warning,
                                  "Could not prepare Model '{}' for rendering! Vertex Buffer not valid.", aName);
            return false;
        }
        meshData.myVertexBuffer = std::move(buffer);
    }
    if (!meshData.myIndexBuffer.IsValid())
    {
        GPUBuffer buffer;
        if (!myRHI || !myRHI->CreateIndexBuffer(std::string(aName) + "_IX", meshData.myIndices, buffer) ||
            !buffer.IsValid())
        {
            LogGraphicsEngine.Log(LogLevel::Warning,
                                  "Could not prepare Model '{}' for rendering! Index Buffer not valid.", aName);
            return false;
        }
        meshData.myIndexBuffer = std::move(buffer);
    }
    // Set only after both buffers are valid, so the fast path never skips a half-prepared model.
    aModel.myIsPrepared.store(true, std::memory_order_release);
    return true;
}

bool GraphicsEngine::PrepareSprite(Sprite2D& aSprite)
{
    GPUBuffer& buffer = aSprite.GetVertexBuffer();
    // Made once; a later material change does not rename or remake the buffer.
    if (buffer.IsValid())
        return true;
    std::string name;
    // Named from the material asset when there is one, else from the instance, e.g. "M_Button"
    // gives "M_Button_Sprite_VX".
    if (aSprite.GetMaterial())
        name = aSprite.GetMaterial()->GetName() + "_Sprite_VX";
    else if (aSprite.GetMaterialInstance())
        name = aSprite.GetMaterialInstance()->GetName() + "_Sprite_VX";
    else
    {
        LogGraphicsEngine.Log(LogLevel::Warning,
                              "Sprite2D could not be prepared for rendering! No Material Asset is set!");
        return false;
    }
    // Room for one SpriteVertex in a dynamic buffer; its contents are written elsewhere at draw
    // time.
    if (!myRHI || !myRHI->CreateDynamicVertexBuffer(name, sizeof(SpriteVertex), 1, buffer) || !buffer.IsValid())
    {
        LogGraphicsEngine.Log(LogLevel::Warning,
                              "Could not prepare Sprite Instance '{}' for rendering! Vertex Buffer not valid.", name);
        return false;
    }
    return true;
}

bool GraphicsEngine::CreateMaterial(const MaterialDesc& aDesc, Material& aOutMaterial)
{
    // 1. The shader assets, which the material keeps loaded.
    const void* vertexBytes = nullptr;
    std::size_t vertexSize = 0;
    const void* pixelBytes = nullptr;
    std::size_t pixelSize = 0;
    const void* geometryBytes = nullptr;
    std::size_t geometrySize = 0;
    const StageShader stages[] = {
        {&aDesc.myVertexShader, &Material::myVertexShader, &vertexBytes, &vertexSize},
        {&aDesc.myPixelShader, &Material::myPixelShader, &pixelBytes, &pixelSize},
        {&aDesc.myGeometryShader, &Material::myGeometryShader, &geometryBytes, &geometrySize},
    };
    for (const StageShader& stage : stages)
    {
        // An empty name means the stage is absent: its bytes stay null and its Material member is
        // left as it was.
        if (stage.myName->empty())
            continue;
        AssetRegistry* registry = AssetRegistry::Get();
        // A missing registry, asset or bytecode all count as a missing shader.
        std::shared_ptr<ShaderAsset> shader = registry ? registry->GetAsset<ShaderAsset>(*stage.myName) : nullptr;
        const Shader* compiled = shader ? shader->GetShader() : nullptr;
        if (!compiled || !compiled->HasBytecode())
        {
            // Only the failing stage's member is cleared. Stages filled earlier in this loop keep
            // their assets when false is returned.
            aOutMaterial.*stage.myMember = nullptr;
            LogGraphicsEngine.Log(LogLevel::Error, "Failed to create Material '{}'! Could not get Shader Asset '{}'!",
                                  aDesc.myName, *stage.myName);
            return false;
        }
        *stage.myBytes = compiled->GetBytecode();
        *stage.mySize = compiled->GetBytecodeSize();
        aOutMaterial.*stage.myMember = std::move(shader);
    }

    // 2. The pipeline description of the domain.
    PipelineStateObjectDesc psoDesc;
    psoDesc.myName = aDesc.myName;
    psoDesc.myVertexShader = vertexBytes;
    psoDesc.myVertexShaderSize = vertexSize;
    psoDesc.myPixelShader = pixelBytes;
    psoDesc.myPixelShaderSize = pixelSize;
    psoDesc.myGeometryShader = geometryBytes;
    psoDesc.myGeometryShaderSize = geometrySize;
    // Plain casts: the description's bytes are not range-checked against the enums.
    psoDesc.myRasterizerState = static_cast<RasterizerState>(aDesc.myRasterizerState);
    psoDesc.myPrimitiveTopology = static_cast<PrimitiveTopology>(aDesc.myPrimitiveTopology);
    psoDesc.myDepthStencilState = static_cast<DepthStencilState>(aDesc.myDepthStencilState);
    psoDesc.myBlendMode = static_cast<BlendMode>(aDesc.myBlendMode);
    // Forward and Deferred share the mesh layout. Deferred forces opaque blending with a warning
    // instead of failing. Any other number fails.
    switch (static_cast<MaterialDomain>(aDesc.myDomain))
    {
    case MaterialDomain::Forward:
        psoDesc.myInputElements = MeshVertexLayout;
        break;
    case MaterialDomain::Deferred:
        psoDesc.myInputElements = MeshVertexLayout;
        if (aDesc.myBlendMode != static_cast<std::uint8_t>(BlendMode::Opaque))
        {
            LogGraphicsEngine.Log(LogLevel::Warning,
                                  "Material Domain for Material '{}' was set to Deferred but BlendMode was not set to "
                                  "Opaque. Deferred Materials only support Opaque blending!",
                                  aDesc.myName);
            psoDesc.myBlendMode = BlendMode::Opaque;
        }
        break;
    case MaterialDomain::Particle:
        psoDesc.myInputElements = ParticleVertexLayout;
        break;
    case MaterialDomain::Sprite:
        psoDesc.myInputElements = SpriteVertexLayout;
        break;
    default:
        LogGraphicsEngine.Log(LogLevel::Error,
                              "Failed to set Material Domain '{}' for Material '{}'! Domain not specified.",
                              aDesc.myDomain, aDesc.myName);
        return false;
    }

    // 3. The pipeline state; the RHI logs why it fails.
    if (!myRHI)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to create Material '{}'! The graphics engine has no RHI yet.",
                              aDesc.myName);
        return false;
    }
    if (psoDesc.myName.empty())
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to create Material! Its description has no name.");
        return false;
    }
    PipelineStateObject pso;
    // On failure aOutMaterial already holds the shader assets set in step 1.
    if (!myRHI->CreatePipelineStateObject(psoDesc, &pso))
        return false;

    // 4. What the stages bind; a missing stage reflects as nothing.
    const std::shared_ptr<const ShaderInfo> reflections[] = {
        Reflect(vertexBytes, vertexSize),
        Reflect(pixelBytes, pixelSize),
        Reflect(geometryBytes, geometrySize),
    };

    // 5. Texture slots by register, the first stage to name a texture deciding its slot.
    for (const std::shared_ptr<const ShaderInfo>& reflection : reflections)
    {
        for (const ShaderTextureBinding& texture : reflection->myTextures)
        {
            // Registers the engine fills itself get no material slot.
            if (FrameTextureRegisters::IsBoundByEngine(texture.myRegister))
                continue;
            if (texture.myRegister >= Material::TextureSlotCount)
            {
                LogGraphicsEngine.Log(
                    LogLevel::Warning,
                    "Tried to create material texture slots but max amount was exceeded. Max number of "
                    "textures per material is currently '{}'! Skipping texture at slot '{}'.",
                    Material::TextureSlotCount, texture.myRegister);
                continue;
            }
            std::string lowerName = AssetRegistry::ToLower(texture.myName);
            const auto [slot, inserted] =
                aOutMaterial.myTextureSlotIndex.try_emplace(std::move(lowerName), texture.myRegister);
            if (!inserted && slot->second != texture.myRegister)
            {
                LogGraphicsEngine.Log(LogLevel::Warning,
                                      "Found Texture '{}' in multiple places when setting up material. Only the first "
                                      "slot will be used!",
                                      texture.myName);
            }
        }
    }

    // 6. The parameter layout of the first stage's "MaterialBuffer".
    static const std::string materialBufferName = "MaterialBuffer";
    const ShaderConstantBufferInfo* materialBuffer = nullptr;
    // Only the first stage with a "MaterialBuffer" decides the layout; any later stage's buffer of
    // that name is ignored.
    for (const std::shared_ptr<const ShaderInfo>& reflection : reflections)
    {
        if (reflection->HasConstantBuffer(materialBufferName))
        {
            materialBuffer = &reflection->GetConstantBuffer(materialBufferName);
            break;
        }
    }
    if (materialBuffer)
    {
        aOutMaterial.myMaterialBufferSlot = static_cast<std::int32_t>(materialBuffer->myRegister);
        // Zeroed before the defaults, so bytes no variable covers read 0. Without a material
        // buffer the block is left as it was.
        aOutMaterial.myParameterBlock.fill(0);
        for (const ShaderVariableInfo& variable : materialBuffer->myVariables)
        {
            const std::type_info* type = FindTypeInfoFromHLSLType(variable.myTypeName);
            if (!type)
            {
                // Left out rather than thrown: material creation runs on pool workers.
                LogGraphicsEngine.Log(LogLevel::Error, "HLSL Type '{}' not implemented!", variable.myTypeName);
                continue;
            }
            // Written so offset + size is never formed in the test. Offset past the block fails
            // first; otherwise the size must fit in what remains. With a block of N bytes, offset
            // N − 16 and size 16 fit, while size 32 is left out.
            if (variable.myOffset > Material::ParameterBlockSize ||
                variable.mySize > Material::ParameterBlockSize - variable.myOffset)
            {
                LogGraphicsEngine.Log(LogLevel::Warning,
                                      "MaterialBuffer variable '{}' of Material '{}' ends at byte {}, past the {}-byte "
                                      "parameter block. It is left out!",
                                      variable.myName, aDesc.myName, variable.myOffset + variable.mySize,
                                      Material::ParameterBlockSize);
                continue;
            }
            if (variable.mySize != 0)
            {
                // A default shorter than the variable fills only its own length, leaving the rest
                // zero; an empty default copies nothing.
                const std::size_t defaultBytes = std::min<std::size_t>(variable.mySize, variable.myDefaultValue.size());
                std::copy_n(variable.myDefaultValue.data(), defaultBytes,
                            aOutMaterial.myParameterBlock.data() + variable.myOffset);
            }
            // For a repeated name the index keeps the first position, while the list still gains
            // an entry for each.
            aOutMaterial.myParameterIndex.try_emplace(variable.myName, aOutMaterial.myParameters.size());
            aOutMaterial.myParameters.push_back({variable.myName, variable.myOffset, variable.mySize, type});
        }
    }

    // 7. The material takes the state and its description.
    aOutMaterial.myPSO = std::move(pso);
    // Skips the copy when aDesc is the material's own description.
    if (&aOutMaterial.myDesc != &aDesc)
        aOutMaterial.myDesc = aDesc;
    return true;
}

bool GraphicsEngine::CreateMaterialInstance(const Material& aMaster, std::string_view aName, Material& aOutMaterial)
{
    // The master's description under the new name, so the instance gets its own pipeline state.
    MaterialDesc desc = aMaster.myDesc;
    desc.myName.assign(aName);
    // Taken before creation, which may be filling the master itself.
    const std::array<std::uint8_t, Material::ParameterBlockSize> block = aMaster.myParameterBlock;
    std::vector<MaterialParameter> parameters = aMaster.myParameters;
    std::unordered_map<std::string, std::size_t> parameterIndex = aMaster.myParameterIndex;
    // The texture assets are shared with the master, not duplicated.
    const std::array<std::shared_ptr<TextureAsset>, Material::TextureSlotCount> textures = aMaster.myTextures;
    std::unordered_map<std::string, unsigned> textureSlotIndex = aMaster.myTextureSlotIndex;

    // On failure the copies are dropped, and aOutMaterial keeps whatever CreateMaterial had
    // already set.
    if (!CreateMaterial(desc, aOutMaterial))
        return false;
    aOutMaterial.myParameterBlock = block;
    aOutMaterial.myParameters = std::move(parameters);
    aOutMaterial.myParameterIndex = std::move(parameterIndex);
    aOutMaterial.myTextures = textures;
    aOutMaterial.myTextureSlotIndex = std::move(textureSlotIndex);
    return true;
}
