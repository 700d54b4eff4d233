/*
 * Builds a PipelineStateObject from a PipelineStateObjectDesc through the RHI's creators. Create
 * calls CreateOnce repeatedly. Each try translates every given stage's bytecode to GLSL and makes
 * its RhiShader, checks the input layout against the vertex shader's inputs, then makes the
 * rasterizer, depth-stencil and blend states in that order; each state is skipped once an earlier
 * part has failed. A stage whose module came from the shader cache but cannot be used ends a try
 * with a StaleStage. Create then has ShaderCacheFile mend that module, swaps the mended bytecode
 * into a copy of the description and tries again. MakesProgram runs the same translation and
 * compile for one module without logging.
 */
#include "graphics/rhi/PipelineStateObjectFactory.h"

#include "foundation/Assert.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GlslTranslator.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/RhiStates.h"
#include "graphics/rhi/RhiThread.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"
#include "graphics/rhi/ShaderType.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using Logger::LogLevel;

namespace
{
// Direct3D 11's numbers, which the state descriptions carry.
namespace D3D
{
// Only the values this file sets; any field left alone keeps whatever its description type
// defaults to.
constexpr std::uint8_t FillWireframe = 2;
constexpr std::uint8_t CullNone = 1;
constexpr std::uint8_t CullFront = 2;
constexpr std::uint8_t CompareLess = 2;
constexpr std::uint8_t CompareEqual = 3;
constexpr std::uint8_t CompareLessEqual = 4;
constexpr std::uint8_t CompareGreater = 5;
constexpr std::uint8_t CompareAlways = 8;
constexpr std::uint8_t StencilKeep = 1;
constexpr std::uint8_t StencilReplace = 3;
constexpr std::uint8_t BlendZero = 1;
constexpr std::uint8_t BlendOne = 2;
constexpr std::uint8_t BlendSrcAlpha = 5;
constexpr std::uint8_t BlendInvSrcAlpha = 6;
constexpr std::uint8_t BlendOpAdd = 1;
} // namespace D3D

// Every type other than Pixel and Geometry, Vertex included, maps to the vertex stage.
RhiShaderStage ToRhiStage(ShaderType aType)
{
    switch (aType)
    {
    case ShaderType::Pixel:
        return RhiShaderStage::Pixel;
    case ShaderType::Geometry:
        return RhiShaderStage::Geometry;
    default:
        return RhiShaderStage::Vertex;
    }
}

// 1D arrays are given the 2D array kind; every target not named here, plain 2D included, becomes
// Texture2D.
RhiTextureKind ToRhiKind(GlslTextureTarget aTarget)
{
    switch (aTarget)
    {
    case GlslTextureTarget::Texture2DArray:
    case GlslTextureTarget::Texture1DArray:
        return RhiTextureKind::Texture2DArray;
    case GlslTextureTarget::TextureCube:
        return RhiTextureKind::TextureCube;
    case GlslTextureTarget::TextureCubeArray:
        return RhiTextureKind::TextureCubeArray;
    default:
        return RhiTextureKind::Texture2D;
    }
}

// Copies a translated stage into the RHI's shader description: the GLSL text, each vertex input
// with its semantic and location, and each texture with its registers. An input's type comes from
// two flags: not integer gives Float, integer and signed gives Int, integer and unsigned gives
// Uint.
RhiShaderDesc ToShaderDesc(std::string aName, const GlslStage& aStage)
{
    RhiShaderDesc desc;
    desc.myName = std::move(aName);
    desc.myStage = ToRhiStage(aStage.myStage);
    desc.myGlsl = aStage.mySource;
    for (const GlslVertexInput& input : aStage.myInputs)
    {
        RhiShaderInput out;
        out.mySemanticName = input.mySemanticName;
        out.mySemanticIndex = input.mySemanticIndex;
        out.myLocation = input.myLocation;
        out.myType = !input.myIsInteger ? RhiComponentType::Float
                                        : (input.myIsSigned ? RhiComponentType::Int : RhiComponentType::Uint);
        desc.myInputs.push_back(std::move(out));
    }
    for (const GlslTexture& texture : aStage.myTextures)
    {
        RhiShaderTexture out;
        out.myUniformName = texture.myUniformName;
        out.myTextureRegister = texture.myTextureRegister;
        // A texture read without a sampler (Load) ignores the sampler object of any register.
        out.mySamplerRegister =
            texture.mySamplerRegister < 0 ? 0u : static_cast<std::uint32_t>(texture.mySamplerRegister);
        out.myKind = ToRhiKind(texture.myTarget);
        out.myIsShadow = texture.myIsShadow;
        out.myArraySize = texture.myArraySize;
        desc.myTextures.push_back(std::move(out));
    }
    return desc;
}

// One shader stage of a pipeline state. It holds where the stage's bytecode is, which ShaderType
// it must translate to, and the names used in logs. The suffix is appended to the pipeline state's
// name, so 'Sky' gives 'Sky_VS'. The member pointer names the record field the made shader goes
// into.
struct StageRequest
{
    const void* myBytes;
    std::size_t mySize;
    ShaderType myType;
    const char* myStageName;
    const char* mySuffix;
    std::shared_ptr<RhiShader> PipelineStateObject::*myMember;
};

// Case-insensitive equality of semantic names, so 'TEXCOORD' and 'texcoord' match; names of
// different lengths never do.
bool SameSemantic(std::string_view aLeft, std::string_view aRight)
{
    return aLeft.size() == aRight.size() && std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

// Direct3D's layout check: every input the vertex shader reads is fed by an element of the same
// semantic and index. Empty when it passes, else what is missing.
std::string FindUnfedInput(const GlslStage* aVertexStage, const std::vector<InputElementDesc>& someElements)
{
    if (!aVertexStage)
        return "there is no vertex shader to match it against";
    // Only the shader's inputs are checked, so elements that no input reads are allowed. The first
    // unfed input ends the check: an unmatched input NORMAL of index 1 is named 'NORMAL1'.
    for (const GlslVertexInput& input : aVertexStage->myInputs)
    {
        const bool fed = std::any_of(someElements.begin(), someElements.end(), [&](const InputElementDesc& element) {
            return element.mySemanticIndex == input.mySemanticIndex &&
                   SameSemantic(element.mySemanticName, input.mySemanticName);
        });
        if (!fed)
            return "the vertex shader reads " + input.mySemanticName + std::to_string(input.mySemanticIndex) +
                   ", which no element supplies";
    }
    return {};
}

// A stage whose module came from a cache file and that this pipeline state cannot use.
struct StaleStage
{
    // Index in CreateOnce's stage order (0 vertex, 1 pixel, 2 geometry), the cache key of the
    // module to mend, and the reason handed to the mend.
    std::size_t myIndex = 0;
    std::uint64_t myModuleKey = 0;
    std::string myWhy;
};

// A cached stage's GL program, when the GL refuses it, is made from the mended module instead.
void MendOnRefusal(RhiShaderDesc& aDesc, std::uint64_t aModuleKey)
{
    // The callback gets the GL's failure text and fills aOutFresh with the description of the
    // mended module. It returns false when the cache cannot mend the module or the mended bytecode
    // does not translate. The fresh description has an empty name.
    aDesc.myMend = [aModuleKey](const std::string& aFailure, RhiShaderDesc& aOutFresh) {
        std::string failure = aFailure;
        // Trailing newlines and spaces of the GL's log are cut so the text sits neatly inside the
        // parentheses; MakesProgram trims the same way.
        while (!failure.empty() && (failure.back() == '\n' || failure.back() == ' '))
            failure.pop_back();
        const std::shared_ptr<const Shader> fresh =
            ShaderCacheFile::MendCached(aModuleKey, "the GL cannot make a program of its GLSL (" + failure + ")");
        if (!fresh)
            return false;
        const std::shared_ptr<const GlslTranslation> translation =
            GlslTranslator::TranslateOnce(fresh->GetBytecode(), fresh->GetBytecodeSize());
        if (!translation->myIsValid)
            return false;
        aOutFresh = ToShaderDesc(std::string(), translation->myStage);
        return true;
    };
}

// One try at the pipeline state. A stage from a cache file (and not in aTrusted) that cannot be
// translated, is of another stage or is not fed by the input layout ends the try quietly in
// aOutStale; one the GL refuses is mended by its RhiShader.
bool CreateOnce(RHI& anRHI, const PipelineStateObjectDesc& aDesc, const std::array<bool, 3>& aTrusted,
                PipelineStateObject* aOutPSO, std::optional<StaleStage>& aOutStale);
} // namespace

namespace PipelineStateObjectFactory
{
bool MakesProgram(RHI& anRHI, std::string_view aName, const void* aBytes, std::size_t aSize, std::string& aOutWhy)
{
    const std::shared_ptr<const GlslTranslation> translation = GlslTranslator::TranslateOnce(aBytes, aSize);
    if (!translation->myIsValid)
    {
        aOutWhy = "its module cannot be made into GLSL (" + translation->myError + ")";
        return false;
    }
    // GL objects are made only on the main thread; on any other thread a successful translation is
    // the whole check.
    if (!RhiThread::IsMainThread())
        return true;
    RhiShaderDesc desc = ToShaderDesc(std::string(aName), translation->myStage);
    // Failure here is reported through aOutWhy, so the RHI is told not to log it.
    desc.myLogsFailure = false;
    std::shared_ptr<RhiShader> shader;
    if (anRHI.CreateShaderFromGLSL(desc, shader))
        return true;
    // The failure text is read from the shader record when the creator left one; otherwise it is
    // empty.
    std::string failure = shader ? shader->GetFailure() : std::string();
    while (!failure.empty() && (failure.back() == '\n' || failure.back() == ' '))
        failure.pop_back();
    aOutWhy = "the GL cannot make a program of its GLSL (" + failure + ")";
    return false;
}

bool Create(RHI& anRHI, const PipelineStateObjectDesc& aDesc, PipelineStateObject* aOutPSO)
{
    VIMO_ASSERT(!aDesc.myName.empty(), "A PipelineStateObject needs a name.");
    VIMO_ASSERT(aOutPSO, "CreatePipelineStateObject needs a record to fill.");
    // A cached stage this pipeline state cannot use is a stale cache: its mend (one warning, a
    // compile, the file rewritten) gives the module the pipeline state is made from instead.
    std::optional<PipelineStateObjectDesc> mended;
    // The mended modules are held here for the whole loop, because the mended description only
    // points at their bytecode.
    std::array<std::shared_ptr<const Shader>, 3> fresh;
    // A trusted stage is treated as not cached, so it can never be reported stale again. Each
    // stale report trusts one more of the three stages, and the input layout's report names the
    // vertex stage, so there are at most three retries.
    std::array<bool, 3> trusted{};
    for (;;)
    {
        std::optional<StaleStage> stale;
        const bool made = CreateOnce(anRHI, mended ? *mended : aDesc, trusted, aOutPSO, stale);
        // No stale stage means this try's result is final, whether it succeeded or failed.
        if (!stale)
            return made;
        trusted[stale->myIndex] = true;
        fresh[stale->myIndex] = ShaderCacheFile::MendCached(stale->myModuleKey, "pipeline state '" + aDesc.myName +
                                                                                    "' cannot use it: " + stale->myWhy);
        // When the cache cannot mend the module, the retry uses the same bytes, now trusted. They
        // then fail with the usual error logs instead of another stale report.
        if (!fresh[stale->myIndex])
            continue;
        // The description is copied once; later mends change that copy, so earlier substitutions
        // are kept.
        if (!mended)
            mended = aDesc;
        // Pointers to the three bytecode fields in stage order, so the stale index picks the field
        // to replace.
        const void** bytes[] = {&mended->myVertexShader, &mended->myPixelShader, &mended->myGeometryShader};
        std::size_t* sizes[] = {&mended->myVertexShaderSize, &mended->myPixelShaderSize, &mended->myGeometryShaderSize};
        *bytes[stale->myIndex] = fresh[stale->myIndex]->GetBytecode();
        *sizes[stale->myIndex] = fresh[stale->myIndex]->GetBytecodeSize();
    }
}
} // namespace PipelineStateObjectFactory

namespace
{
bool CreateOnce(RHI& anRHI, const PipelineStateObjectDesc& aDesc, const std::array<bool, 3>& aTrusted,
                PipelineStateObject* aOutPSO, std::optional<StaleStage>& aOutStale)
{
    const std::string& name = aDesc.myName;
    bool failed = false;

    const StageRequest stages[] = {
        {aDesc.myVertexShader, aDesc.myVertexShaderSize, ShaderType::Vertex, "Vertex", "_VS",
         &PipelineStateObject::myVertexShader},
        {aDesc.myPixelShader, aDesc.myPixelShaderSize, ShaderType::Pixel, "Pixel", "_PS",
         &PipelineStateObject::myPixelShader},
        {aDesc.myGeometryShader, aDesc.myGeometryShaderSize, ShaderType::Geometry, "Geometry", "_GS",
         &PipelineStateObject::myGeometryShader},
    };
    // Kept from the vertex stage for the input layout check below, together with whether that
    // stage came from the cache.
    std::shared_ptr<const GlslTranslation> vertexTranslation;
    bool vertexIsCached = false;
    for (std::size_t index = 0; index < std::size(stages); ++index)
    {
        const StageRequest& stage = stages[index];
        // A stage with no bytecode is left out and not reported.
        if (!stage.myBytes)
            continue;
        const std::shared_ptr<const GlslTranslation> translation =
            GlslTranslator::TranslateOnce(stage.myBytes, stage.mySize);
        // Asked only of stages not yet trusted; a trusted stage is built and reported like any
        // other.
        const bool isCached = !aTrusted[index] && ShaderCacheFile::IsCached(translation->myKey);
        std::shared_ptr<RhiShader> shader;
        // Bytes of another stage are refused, as Direct3D refuses them.
        const bool isShader = translation->myIsValid && translation->myStage.myStage == stage.myType;
        // Unusable bytes from the cache stop the try at once so Create can mend them. The same
        // bytes from anywhere else fall through to the error logs below.
        if (!isShader && isCached)
        {
            aOutStale = StaleStage{index, translation->myKey,
                                   !translation->myIsValid
                                       ? "its module cannot be made into GLSL (" + translation->myError + ")"
                                       : std::string("its module is a ") + StageName(translation->myStage.myStage) +
                                             " shader, not a " + StageName(stage.myType) + " shader"};
            return false;
        }
        bool made = false;
        if (isShader)
        {
            RhiShaderDesc shaderDesc = ToShaderDesc(name + stage.mySuffix, translation->myStage);
            // A cached module also gets the mend callback, used if the GL refuses its GLSL, and
            // the cache's guard for its key.
            if (isCached)
            {
                MendOnRefusal(shaderDesc, translation->myKey);
                shaderDesc.myGuard = ShaderCacheFile::GuardOf(translation->myKey);
            }
            made = anRHI.CreateShaderFromGLSL(shaderDesc, shader);
        }
        // A failed stage is logged, with the translation error or the wrong stage when that is the
        // cause. The loop goes on, so every bad stage of the description is reported in one try.
        if (!made)
        {
            LogRhi.Log(LogLevel::Error, "Failed to create {} Shader for PipelineStateObject '{}'!", stage.myStageName,
                       name);
            if (!translation->myIsValid)
                LogRhi.Log(LogLevel::Error, "{} Shader of PipelineStateObject '{}': {}.", stage.myStageName, name,
                           translation->myError);
            else if (translation->myStage.myStage != stage.myType)
                LogRhi.Log(LogLevel::Error, "{} Shader of PipelineStateObject '{}': the bytecode is a {} shader.",
                           stage.myStageName, name, StageName(translation->myStage.myStage));
            failed = true;
            continue;
        }
        // The member pointer stores the shader into its own field of the record.
        aOutPSO->*stage.myMember = std::move(shader);
        if (stage.myType == ShaderType::Vertex)
        {
            vertexTranslation = translation;
            vertexIsCached = isCached;
        }
    }

    bool layoutFailed = false;
    // The layout is checked and made only when every stage was made and elements were given. An
    // empty element list leaves the record's layout as it was.
    if (!failed && !aDesc.myInputElements.empty())
    {
        const std::string layoutName = name + "_IL";
        const std::string unfed =
            FindUnfedInput(vertexTranslation ? &vertexTranslation->myStage : nullptr, aDesc.myInputElements);
        std::shared_ptr<RhiInputLayout> layout;
        // An unfed input of a cached vertex shader is blamed on the cache; index 0 names the
        // vertex stage for the mend.
        if (!unfed.empty() && vertexIsCached)
        {
            aOutStale = StaleStage{0, vertexTranslation->myKey, "its input layout does not feed it: " + unfed};
            return false;
        }
        if (!unfed.empty())
        {
            LogRhi.Log(LogLevel::Error, "Failed to create Input Layout '{}'!", layoutName);
            LogRhi.Log(LogLevel::Error, "Input Layout '{}': {}.", layoutName, unfed);
        }
        // The RHI's creator names the element it cannot read itself.
        if (unfed.empty() && anRHI.CreateInputLayout(layoutName, aDesc.myInputElements, layout))
        {
            aOutPSO->myInputLayout = std::move(layout);
        }
        else
        {
            // When the check passed, it was the creator that failed, and only its own message
            // names the element.
            if (unfed.empty())
                LogRhi.Log(LogLevel::Error, "Failed to create Input Layout '{}'!", layoutName);
            // A pipeline state without the layout it asked for would draw nothing.
            aOutPSO->myInputLayout.reset();
            // A layout failure does not stop the states below from being made; it only makes the
            // result false.
            layoutFailed = true;
        }
    }

    if (!failed)
    {
        RasterizerStateDesc rasterizer;
        // Only the solid cull-back state gets a depth bias. The other states keep the
        // description's bias defaults and change only cull and fill.
        switch (aDesc.myRasterizerState)
        {
        case RasterizerState::FillSolidCullBack:
            // Depth-format units; the slope in depth per pixel of slope.
            rasterizer.myDepthBias = 500;
            rasterizer.myDepthBiasClamp = 0.004f;
            rasterizer.mySlopeScaledDepthBias = 0.65f;
            break;
        case RasterizerState::FillSolidCullFront:
            rasterizer.myCullMode = D3D::CullFront;
            break;
        case RasterizerState::FillSolidCullNone:
            rasterizer.myCullMode = D3D::CullNone;
            break;
        case RasterizerState::FillWireCullNone:
            rasterizer.myCullMode = D3D::CullNone;
            rasterizer.myFillMode = D3D::FillWireframe;
            break;
        default:
            LogRhi.Log(LogLevel::Error,
                       "Failed to create RasterizerState for PipelineStateObject '{}' since the RasterizerState "
                       "description was invalid!",
                       name);
            failed = true;
            break;
        }
        aOutPSO->myRasterizerState = anRHI.CreateRasterizerState(name + "_RS", rasterizer);
        if (!aOutPSO->myRasterizerState)
        {
            LogRhi.Log(LogLevel::Error, "Failed to create Rasterizer State '{}'", name + "_RS");
            failed = true;
        }
    }

    if (!failed)
    {
        DepthStencilStateDesc depth;
        // ReadWrite, and any other value, falls to the default: a less-than test with the
        // description's own depth enable and write settings. ReadOnly also passes a fragment at
        // exactly the stored depth. ReadOnlyGreater passes only depths greater than the stored
        // one.
        switch (aDesc.myDepthStencilState)
        {
        case DepthStencilState::ReadOnly:
            depth.myDepthFunc = D3D::CompareLessEqual;
            depth.myDepthWrite = false;
            break;
        case DepthStencilState::ReadOnlyGreater:
            depth.myDepthFunc = D3D::CompareGreater;
            depth.myDepthWrite = false;
            break;
        case DepthStencilState::Disabled:
            depth.myDepthEnable = false;
            depth.myDepthWrite = false;
            depth.myDepthFunc = D3D::CompareAlways;
            break;
        default:
            depth.myDepthFunc = D3D::CompareLess;
            break;
        }
        switch (aDesc.myStencilState)
        {
        // Passes only where the stored stencil equals myStencilRef, and never writes: the write
        // mask is 0 and every op is Keep.
        case StencilState::TestEqual:
            depth.myStencilEnable = true;
            depth.myStencilReadMask = 0xFF;
            depth.myStencilWriteMask = 0x00;
            depth.myFrontFace = {D3D::StencilKeep, D3D::StencilKeep, D3D::StencilKeep, D3D::CompareEqual};
            break;
        // Always passes, and on a pass writes myStencilRef into all eight bits; when the stencil
        // or depth test fails, the old value is kept.
        case StencilState::WriteAlways:
            depth.myStencilEnable = true;
            depth.myStencilReadMask = 0xFF;
            depth.myStencilWriteMask = 0xFF;
            depth.myFrontFace = {D3D::StencilKeep, D3D::StencilKeep, D3D::StencilReplace, D3D::CompareAlways};
            break;
        default:
            break;
        }
        std::shared_ptr<RhiDepthStencilState> state = anRHI.CreateDepthStencilState(name + "_DSS", depth);
        if (!state)
        {
            LogGraphicsEngine.Log(LogLevel::Error, "Could not create the depth stencil state ");
            failed = true;
        }
        else
        {
            aOutPSO->myDepthStencilState = std::move(state);
            // The stencil reference is copied only when the depth-stencil state was made.
            aOutPSO->myStencilRef = aDesc.myStencilRef;
        }
    }

    if (!failed)
    {
        const auto mode = static_cast<std::uint8_t>(aDesc.myBlendMode);
        // Both blending modes add the weighted source and destination on render target 0 only, and
        // write all four channels. Alpha weighs colour by source alpha: a source of 0.8 at alpha
        // 0.25 over a destination of 0.4 gives 0.8 × 0.25 + 0.4 × 0.75 = 0.5, and the written
        // alpha is the source's own. Additive adds colour and alpha in full.
        if (aDesc.myBlendMode == BlendMode::Alpha || aDesc.myBlendMode == BlendMode::Additive)
        {
            BlendStateDesc blend;
            RenderTargetBlendDesc& target = blend.myRenderTargets[0];
            target.myBlendEnable = true;
            target.myBlendOp = D3D::BlendOpAdd;
            target.myBlendOpAlpha = D3D::BlendOpAdd;
            target.myWriteMask = 0xF;
            if (aDesc.myBlendMode == BlendMode::Alpha)
            {
                target.mySrcBlend = D3D::BlendSrcAlpha;
                target.myDestBlend = D3D::BlendInvSrcAlpha;
                target.mySrcBlendAlpha = D3D::BlendOne;
                target.myDestBlendAlpha = D3D::BlendZero;
            }
            else
            {
                target.mySrcBlend = D3D::BlendOne;
                target.myDestBlend = D3D::BlendOne;
                target.mySrcBlendAlpha = D3D::BlendOne;
                target.myDestBlendAlpha = D3D::BlendOne;
            }
            std::shared_ptr<RhiBlendState> state = anRHI.CreateBlendState({}, blend);
            if (!state)
            {
                LogRhi.Log(LogLevel::Error, "Failed to create {} Blend State for PipelineStateObject '{}'!",
                           aDesc.myBlendMode == BlendMode::Alpha ? "Alpha" : "Additive", name);
                failed = true;
            }
            else
            {
                aOutPSO->myBlendState = std::move(state);
            }
        }
        else
        {
            // Opaque gets no blend state, and so does any value outside the enumeration, after a
            // warning.
            if (aDesc.myBlendMode != BlendMode::Opaque)
            {
                LogRhi.Log(LogLevel::Warning,
                           "Unsupported blend state '{}' for PipelineStateObject '{}'. Defaulting to Opaque.", mode,
                           name);
            }
            // Opaque is the absence of a blend state: one left from an earlier creation into this
            // record would otherwise keep blending.
            aOutPSO->myBlendState.reset();
        }
    }

    // The name is set only on success, but the topology is copied on every path, including after a
    // failure.
    if (!failed)
        aOutPSO->myName = name;
    aOutPSO->myTopology = static_cast<std::uint8_t>(aDesc.myPrimitiveTopology);
    // A layout failure alone still leaves the states made and the record named, yet returns false.
    return !failed && !layoutFailed;
}
} // namespace
