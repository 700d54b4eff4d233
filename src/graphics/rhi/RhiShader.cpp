/*
 * Builds a separable GL program for one shader stage and maps its register numbers onto GL
 * bindings. Constant-buffer blocks are moved into the stage's block range, and each sampled
 * texture element gets a unit from the stage's unit range, recorded as a TextureUnit. CreateGL
 * makes the program and, when the description carries a mend callback, retries once with the
 * replacement description it produces from the failure text. A failure leaves myGLName at 0 and
 * puts the reason in myFailure; depending on myLogsFailure, it is also logged.
 */
#include "graphics/rhi/RhiShader.h"

#include "foundation/GraphicsLogCategories.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <utility>

RhiShader::RhiShader(RhiShaderDesc aDesc) : myDesc(std::move(aDesc))
{
    myDebugName = myDesc.myName;
}

std::uint32_t RhiShader::GetBlockBase(RhiShaderStage aStage)
{
    switch (aStage)
    {
    case RhiShaderStage::Vertex:
        return VertexBlockBase;
    case RhiShaderStage::Geometry:
        return GeometryBlockBase;
    case RhiShaderStage::Pixel:
        return PixelBlockBase;
    }
    return VertexBlockBase;
}

// Vertex units start at 0, pixel units at UnitsPerStage and geometry units at twice that, so the
// stages' units never overlap.
std::uint32_t RhiShader::GetUnitBase(RhiShaderStage aStage)
{
    switch (aStage)
    {
    case RhiShaderStage::Vertex:
        return 0;
    case RhiShaderStage::Pixel:
        return UnitsPerStage;
    case RhiShaderStage::Geometry:
        return 2 * UnitsPerStage;
    }
    return 0;
}

void RhiShader::CreateGL()
{
    if (myDesc.myGuard)
        ShaderCacheFile::NoteLinked(*myDesc.myGuard);
    if (!myDesc.myMend)
    {
        MakeProgram();
        return;
    }
    // The mend is taken out and logging turned off for the first try, so a failure it may repair
    // is not logged. If the retry is refused, the saved flag decides whether that failure is
    // logged once.
    const auto mend = std::move(myDesc.myMend);
    myDesc.myMend = nullptr;
    const bool logs = myDesc.myLogsFailure;
    myDesc.myLogsFailure = false;
    MakeProgram();
    if (myGLName != 0)
        return;
    RhiShaderDesc fresh;
    // A replacement for a different stage is refused, and the first failure stands.
    if (mend(myFailure, fresh) && fresh.myStage == myDesc.myStage)
    {
        // Keeps the name, and drops the failure text and the register lists left by the first try
        // so the retry starts empty.
        fresh.myName = myDesc.myName;
        myDesc = std::move(fresh);
        myFailure.clear();
        myConstantBufferRegisters.clear();
        myTextureUnits.clear();
        MakeProgram();
        return;
    }
    if (logs)
        LogRhi.Log(Logger::LogLevel::Error, "Failed to make the GL program of shader '{}'! {}", myDesc.myName,
                   myFailure);
}

void RhiShader::MakeProgram()
{
    GLenum type = GL_VERTEX_SHADER;
    if (myDesc.myStage == RhiShaderStage::Pixel)
        type = GL_FRAGMENT_SHADER;
    else if (myDesc.myStage == RhiShaderStage::Geometry)
        type = GL_GEOMETRY_SHADER;

    const char* source = myDesc.myGlsl.c_str();
    // Compiles and links in one call, so compile errors show up only in the program's info log.
    const GLuint program = glCreateShaderProgramv(type, 1, &source);
    GLint linked = GL_FALSE;
    if (program != 0)
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        std::string infoLog;
        if (program != 0)
        {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            infoLog.resize(static_cast<std::size_t>(length > 0 ? length : 0));
            if (length > 0)
                glGetProgramInfoLog(program, length, nullptr, infoLog.data());
            // Trailing NULs and newlines are cut so the logged message ends cleanly.
            while (!infoLog.empty() && (infoLog.back() == '\0' || infoLog.back() == '\n'))
                infoLog.pop_back();
            glDeleteProgram(program);
        }
        myFailure = infoLog.empty() ? "the GL made no program of its GLSL" : infoLog;
        if (myDesc.myLogsFailure)
            LogRhi.Log(Logger::LogLevel::Error, "Failed to make the GL program of shader '{}'! {}", myDesc.myName,
                       infoLog);
        // The GLSL is cleared after every try, failed or not.
        myDesc.myGlsl.clear();
        return;
    }
    if (!myDesc.myName.empty())
        glObjectLabel(GL_PROGRAM, program, static_cast<GLsizei>(myDesc.myName.size()), myDesc.myName.data());

    // Constant buffers: the GLSL binding is the register; move it to this stage's range.
    const std::uint32_t blockBase = GetBlockBase(myDesc.myStage);
    GLint blockCount = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &blockCount);
    for (GLint block = 0; block < blockCount; ++block)
    {
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = 0;
        glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, static_cast<GLuint>(block), 1, &property, 1, nullptr,
                               &binding);
        // An out-of-range block is reported and keeps the binding its GLSL gave it.
        if (binding < 0 || static_cast<std::uint32_t>(binding) >= BlocksPerStage)
        {
            Refuse(fmt::format("Shader '{}' reads constant buffer register b{}; a stage has b0 to b{}.", myDesc.myName,
                               binding, BlocksPerStage - 1));
            continue;
        }
        // For example, binding 2 in a pixel shader becomes PixelBlockBase + 2.
        glUniformBlockBinding(program, static_cast<GLuint>(block), blockBase + static_cast<GLuint>(binding));
        myConstantBufferRegisters.push_back(static_cast<std::uint32_t>(binding));
    }

    // Texture/sampler pairs: one unit each, from this stage's range.
    const std::uint32_t unitBase = GetUnitBase(myDesc.myStage);
    for (const RhiShaderTexture& texture : myDesc.myTextures)
    {
        // An array's elements each take a unit of their own, for consecutive registers.
        for (std::uint32_t element = 0; element < texture.myArraySize; ++element)
        {
            const std::string name =
                texture.myArraySize > 1 ? fmt::format("{}[{}]", texture.myUniformName, element) : texture.myUniformName;
            const GLint location = glGetUniformLocation(program, name.c_str());
            if (location < 0)
                continue; // not read by the code that survived compilation
            if (myTextureUnits.size() >= UnitsPerStage)
            {
                Refuse(fmt::format("Shader '{}' reads more than {} textures.", myDesc.myName, UnitsPerStage));
                break;
            }
            TextureUnit unit;
            // Units go in order of discovery. An array of 3 at t4, with every element read, takes
            // registers 4, 5 and 6 and three consecutive units, and all of them share one sampler
            // register.
            unit.myUnit = unitBase + static_cast<std::uint32_t>(myTextureUnits.size());
            unit.myTextureRegister = texture.myTextureRegister + element;
            unit.mySamplerRegister = texture.mySamplerRegister;
            unit.myKind = texture.myKind;
            unit.myIsShadow = texture.myIsShadow;
            glProgramUniform1i(program, location, static_cast<GLint>(unit.myUnit));
            myTextureUnits.push_back(unit);
        }
    }
    myDesc.myGlsl.clear();
    myDesc.myGlsl.shrink_to_fit();
    // Without logging, any problem recorded by Refuse fails the program: it is deleted and
    // myGLName stays 0, which lets the mend retry. With logging, problems are only logged and the
    // program is kept.
    if (!myDesc.myLogsFailure && !myFailure.empty())
    {
        glDeleteProgram(program);
        return;
    }
    myGLName = program;
}

// Logs each problem at once, or, when not logging, keeps only the first.
void RhiShader::Refuse(const std::string& aProblem)
{
    if (myDesc.myLogsFailure)
        LogRhi.Log(Logger::LogLevel::Error, "{}", aProblem);
    else if (myFailure.empty())
        myFailure = aProblem;
}

void RhiShader::DestroyGL()
{
    // The zero check lets DestroyGL run on a shader whose program was never made.
    if (myGLName != 0)
        glDeleteProgram(myGLName);
    myGLName = 0;
}
