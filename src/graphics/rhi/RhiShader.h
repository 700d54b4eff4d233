#pragma once
// One shader stage as a separable GL program made from GLSL 4.50. The GLSL keeps the HLSL
// register numbers as its bindings: uniform block binding N is constant-buffer register bN of
// its stage; the stage's base is added when the program is made, since GL bindings are global
// and D3D registers are per stage. Each texture/sampler pair the stage reads gets a texture unit
// of its own; at each draw the unit receives the texture of the pair's t register and the
// sampler of its s register.

#include "graphics/rhi/RhiObject.h"
#include "graphics/rhi/ShaderCacheGuard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class RhiShaderStage : std::uint8_t
{
    Vertex,
    Pixel,
    Geometry,
};

enum class RhiTextureKind : std::uint8_t
{
    Texture2D,
    Texture2DArray,
    TextureCube,
    TextureCubeArray,
};

enum class RhiComponentType : std::uint8_t
{
    Float,
    Int,
    Uint,
};

// A vertex-stage input: the semantic the input layout supplies it from, and its GLSL location.
struct RhiShaderInput
{
    std::string mySemanticName;
    std::uint32_t mySemanticIndex = 0;
    std::uint32_t myLocation = 0;
    RhiComponentType myType = RhiComponentType::Float;
};

// A combined sampler uniform of the GLSL and the registers it stands for.
struct RhiShaderTexture
{
    std::string myUniformName;
    std::uint32_t myTextureRegister = 0; // t
    std::uint32_t mySamplerRegister = 0; // s
    RhiTextureKind myKind = RhiTextureKind::Texture2D;
    bool myIsShadow = false;       // a comparison sampler reading depth
    std::uint32_t myArraySize = 1; // an array's element k reads register t + k
};

struct RhiShaderDesc
{
    std::string myName;
    RhiShaderStage myStage = RhiShaderStage::Vertex;
    std::string myGlsl;
    std::vector<RhiShaderInput> myInputs;     // vertex stage only
    std::vector<RhiShaderTexture> myTextures; // every pair the stage reads
    // False: a program the GL refuses, or one reading registers the renderer does not have, is not
    // logged but invalid, with the reason in GetFailure (a cached module tried before it is taken).
    bool myLogsFailure = true;
    // Set for a stage whose module came from a cache file: a program the GL refuses (as above) is
    // not logged but mended, on the GL thread, into the stage made from the fresh module
    // (aOutFresh); false when it cannot be, and the failure is logged.
    std::function<bool(const std::string& aFailure, RhiShaderDesc& aOutFresh)> myMend;
    // Set for a stage whose module came from a cache file: its GL program and its draws are noted
    // until a frame that drew it has finished (a mended stage's fresh module drops it).
    std::shared_ptr<ShaderCacheFile::ModuleGuard> myGuard;
};

class RhiShader final : public RhiObject
{
public:
    // Constant-buffer binding bases per stage (llvmpipe: 15 blocks per stage, 90 bindings).
    static constexpr std::uint32_t VertexBlockBase = 0;
    static constexpr std::uint32_t GeometryBlockBase = 15;
    static constexpr std::uint32_t PixelBlockBase = 30;
    static constexpr std::uint32_t BlocksPerStage = 15;
    // Texture units per stage and their bases.
    static constexpr std::uint32_t UnitsPerStage = 32;

    struct TextureUnit
    {
        std::uint32_t myUnit = 0;
        std::uint32_t myTextureRegister = 0;
        std::uint32_t mySamplerRegister = 0;
        RhiTextureKind myKind = RhiTextureKind::Texture2D;
        bool myIsShadow = false;
    };

    explicit RhiShader(RhiShaderDesc aDesc);
    ~RhiShader() override = default;

    static std::uint32_t GetBlockBase(RhiShaderStage aStage);
    static std::uint32_t GetUnitBase(RhiShaderStage aStage);

    RhiShaderStage GetStage() const { return myDesc.myStage; }
    // A mended stage's inputs are the fresh module's once its program is made (GL thread).
    const std::vector<RhiShaderInput>& GetInputs() const { return myDesc.myInputs; }

    // GL thread, after the program is made.
    bool IsValid() const { return myGLName != 0; }
    std::uint32_t GetGLName() const { return myGLName; }
    // The constant-buffer registers the stage reads.
    const std::vector<std::uint32_t>& GetConstantBufferRegisters() const { return myConstantBufferRegisters; }
    const std::vector<TextureUnit>& GetTextureUnits() const { return myTextureUnits; }
    // Why the GL refused the program; empty while it is valid or not yet made.
    const std::string& GetFailure() const { return myFailure; }
    // GL thread: a draw with the stage is being recorded into the GL. True when the draw is
    // noted and, with aCanCount, its runs of the stage are to be counted for the guard.
    bool NoteDrawn(bool aCanCount) const
    {
        return myDesc.myGuard && ShaderCacheFile::NoteDrawn(*myDesc.myGuard, aCanCount);
    }
    const std::shared_ptr<ShaderCacheFile::ModuleGuard>& GetGuard() const { return myDesc.myGuard; }

protected:
    void CreateGL() override;
    void DestroyGL() override;

private:
    void MakeProgram();

    // A program the renderer cannot bind as it is: logged, or kept as the failure that makes a
    // quiet shader invalid.
    void Refuse(const std::string& aProblem);

    RhiShaderDesc myDesc;
    std::uint32_t myGLName = 0;
    std::vector<std::uint32_t> myConstantBufferRegisters;
    std::vector<TextureUnit> myTextureUnits;
    std::string myFailure;
};
