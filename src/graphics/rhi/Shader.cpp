#include "graphics/rhi/Shader.h"

#include <cassert>

const std::uint8_t* Shader::GetBytecode() const
{
    assert(HasBytecode() && "Shader::GetBytecode needs a shader that holds bytecode.");
    return myBytecode.data();
}

std::size_t Shader::GetBytecodeSize() const
{
    assert(HasBytecode() && "Shader::GetBytecodeSize needs a shader that holds bytecode.");
    return myBytecode.size();
}
