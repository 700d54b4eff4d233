/*
 * Hands out a Shader's SPIR-V bytes, first asserting that the record holds some.
 */
#include "graphics/rhi/Shader.h"

#include "foundation/Assert.h"

const std::uint8_t* Shader::GetBytecode() const
{
    VIMO_ASSERT(HasBytecode(), "Shader::GetBytecode needs a shader that holds bytecode.");
    return myBytecode.data();
}

std::size_t Shader::GetBytecodeSize() const
{
    VIMO_ASSERT(HasBytecode(), "Shader::GetBytecodeSize needs a shader that holds bytecode.");
    return myBytecode.size();
}
