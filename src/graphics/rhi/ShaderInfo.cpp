/*
 * Looks up a shader's constant buffers by name through myConstantBufferIndex, which holds
 * positions into myConstantBuffers.
 */
#include "graphics/rhi/ShaderInfo.h"

#include <stdexcept>
#include <utility>

bool ShaderInfo::HasConstantBuffer(const std::string& aName) const
{
    return myConstantBufferIndex.contains(aName);
}

ShaderConstantBufferInfo& ShaderInfo::GetConstantBuffer(const std::string& aName)
{
    // The non-const overload reuses the const lookup; casting the result back is allowed because
    // this object was reached as non-const.
    return const_cast<ShaderConstantBufferInfo&>(std::as_const(*this).GetConstantBuffer(aName));
}

const ShaderConstantBufferInfo& ShaderInfo::GetConstantBuffer(const std::string& aName) const
{
    const auto found = myConstantBufferIndex.find(aName);
    if (found == myConstantBufferIndex.end())
        throw std::invalid_argument("That Constant Buffer does not exist in this Shader Info!");
    return myConstantBuffers.at(found->second);
}
