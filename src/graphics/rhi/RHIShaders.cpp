// The RHI's shaders, input layouts, rasterizer, blend and depth-stencil states and pipeline states.
#include "graphics/rhi/RHI.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/PipelineStateObjectFactory.h"
#include "graphics/rhi/RhiResourceQueue.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/RhiStates.h"
#include "graphics/rhi/RhiThread.h"
#include "graphics/rhi/RhiVertexFormat.h"
#include "graphics/rhi/ShaderCompiler.h"
#include "graphics/rhi/ShaderInfo.h"
#include "graphics/rhi/ShaderReflector.h"

using Logger::LogLevel;

// Makes the shader and queues it; only on the main thread is its validity checked at once and an
// invalid one reported as false. Off that thread the call returns true, and aOutShader is set in
// both cases.
bool RHI::CreateShaderFromGLSL(const RhiShaderDesc& aDesc, std::shared_ptr<RhiShader>& aOutShader)
{
    auto shader = myQueue->Make<RhiShader>(aDesc);
    myQueue->Submit(shader);
    const bool failed = RhiThread::IsMainThread() && !shader->IsValid();
    aOutShader = std::move(shader);
    return !failed;
}

// Gives each element the running byte offset of its input slot, then advances that slot by the
// format's size; slots 0 and 1 count apart. E.g. a 12-byte and an 8-byte element in slot 0 get
// offsets 0 and 12, and the first slot-1 element gets 0.
bool RHI::CreateInputLayout(std::string_view aName, const std::vector<InputElementDesc>& someElements,
                            std::shared_ptr<RhiInputLayout>& aOutLayout)
{
    std::vector<RhiInputLayout::Element> elements;
    std::uint32_t offsets[2] = {0, 0};
    for (const InputElementDesc& desc : someElements)
    {
        const RhiVertexFormat* format = FindVertexFormat(desc.myFormat);
        // A slot above 1 would index past offsets, so it is refused along with unknown formats;
        // one bad element fails the whole layout and leaves aOutLayout unset.
        if (!format || desc.myInputSlot > 1)
        {
            LogRhi.Log(LogLevel::Error, "Failed to create Input Layout '{}'! Element '{}{}' has format {} in slot {}.",
                       aName, desc.mySemanticName, desc.mySemanticIndex, desc.myFormat, desc.myInputSlot);
            return false;
        }
        elements.push_back({desc, offsets[desc.myInputSlot]});
        offsets[desc.myInputSlot] += format->myBytes;
    }
    aOutLayout = myQueue->Make<RhiInputLayout>(aName, std::move(elements));
    return true;
}

// These states are made without a Submit call; the returned pointer is the only result and there
// is no failure path here.
std::shared_ptr<RhiRasterizerState> RHI::CreateRasterizerState(std::string_view aName, const RasterizerStateDesc& aDesc)
{
    return myQueue->Make<RhiRasterizerState>(aName, aDesc);
}

std::shared_ptr<RhiBlendState> RHI::CreateBlendState(std::string_view aName, const BlendStateDesc& aDesc)
{
    return myQueue->Make<RhiBlendState>(aName, aDesc);
}

std::shared_ptr<RhiDepthStencilState> RHI::CreateDepthStencilState(std::string_view aName,
                                                                   const DepthStencilStateDesc& aDesc)
{
    return myQueue->Make<RhiDepthStencilState>(aName, aDesc);
}

bool RHI::CreateShader(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader)
{
    return ShaderCompiler::CreateFromBytecode(aName, aBytes, aByteCount, aOutShader);
}

// Also hands aOutRefusal to the compiler, which the overload above has no place for.
bool RHI::CreateShader(std::string_view aName, const void* aBytes, std::size_t aByteCount, Shader& aOutShader,
                       std::string& aOutRefusal)
{
    return ShaderCompiler::CreateFromBytecode(aName, aBytes, aByteCount, aOutShader, aOutRefusal);
}

bool RHI::CompileShader(std::string_view aName, ShaderType aType, std::string_view aSource, std::string_view aPath,
                        Shader& aOutShader)
{
    return ShaderCompiler::Compile(aName, aType, aSource, aPath, aOutShader);
}

ShaderInfo RHI::ReflectShader(const void* aBytes, std::size_t aByteCount)
{
    return ShaderReflector::Reflect(aBytes, aByteCount);
}

bool RHI::CreatePipelineStateObject(const PipelineStateObjectDesc& aDesc, PipelineStateObject* aOutPSO)
{
    return PipelineStateObjectFactory::Create(*this, aDesc, aOutPSO);
}
