#pragma once
// The main list's tests on the shared render engine: every effect off unless a test turns it on,
// a camera at the origin looking along +z, known pictures to stand in for the lit "HDRBuffer",
// and the interface items (sprites, text, particles) the passes draw.

#include "graphics/render/RenderTestSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/TextWidget.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/MaterialDesc.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/particles/Particle.h"
#include "graphics/particles/ParticleEmitter.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "graphics/particles/ParticleSystem.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MainListTest
{
using RenderTest::Float4;
using RenderTest::Height;
using RenderTest::Width;

// The colour without its alpha, which blending may leave short of 255.
inline std::uint32_t Rgb(std::uint32_t aRgba)
{
    return aRgba >> 8;
}
inline std::uint8_t Channel(std::uint32_t aRgba, int anIndex)
{
    return (aRgba >> (24 - 8 * anIndex)) & 0xff;
}

// The largest difference of any channel of any pixel; images of other sizes differ by 256.
inline int MaxDifference(const PixelImage& aFirst, const PixelImage& aSecond)
{
    if (aFirst.GetWidth() != aSecond.GetWidth() || aFirst.GetHeight() != aSecond.GetHeight())
        return 256;
    int most = 0;
    for (std::size_t i = 0; i < aFirst.GetPixels().size(); ++i)
        most = std::max(most, std::abs(int(aFirst.GetPixels()[i]) - int(aSecond.GetPixels()[i])));
    return most;
}

class MainListSuite : public RenderTest::RenderSuite
{
protected:
    void SetUp() override
    {
        RenderSuite::SetUp();
        GraphicsEngine& engine = Engine();
        engine.myToneMapper = GraphicsEngine::ToneMapper::None;
        engine.myFXAA = GraphicsEngine::FXAAMode::Off;
        engine.myBloom = 0;
        engine.myDistanceFog = 0;
        myCamera.SetTransform(CommonUtilities::Matrix4x4<float>());
    }

    // The frame's record with the test's camera and no items.
    FrameRenderLists CameraOnly() const
    {
        FrameRenderLists lists;
        lists.myCamera = const_cast<Camera*>(&myCamera);
        return lists;
    }

    // Records on a list that starts as the main list does (or with the frame's clears).
    static void Run(const std::function<void(GraphicsCommandList&)>& aRecord, bool aClearFrame = false)
    {
        RunList(aRecord, aClearFrame, "Main Command List");
    }

    // A float texture of the given texels, rows top first.
    static std::shared_ptr<TextureAsset> MakeTexture(const std::string& aName, unsigned aWidth, unsigned aHeight,
                                                     const std::vector<Float4>& someTexels)
    {
        auto asset = std::make_shared<TextureAsset>();
        asset->myResource = std::make_unique<Texture>();
        EXPECT_TRUE(Rhi().CreateTexture(aName, static_cast<float>(aWidth), static_cast<float>(aHeight),
                                        DxgiFormat::R32G32B32A32_Float, RhiBind::ShaderResource,
                                        asset->myResource.get()));
        EXPECT_TRUE(Rhi().UploadTexture(*asset->myResource, someTexels.data(), someTexels.size() * sizeof(Float4)));
        return asset;
    }
    static std::shared_ptr<TextureAsset> MakePicture(const std::function<Float4(unsigned, unsigned)>& aTexel)
    {
        std::vector<Float4> texels(static_cast<std::size_t>(Width) * Height);
        for (unsigned y = 0; y < Height; ++y)
            for (unsigned x = 0; x < Width; ++x)
                texels[static_cast<std::size_t>(y) * Width + x] = aTexel(x, y);
        return MakeTexture("T_TestPicture", Width, Height, texels);
    }

    // Stands in for the object and lighting lists: the frame's clears, then aPicture as the lit
    // "HDRBuffer".
    static void PrepareLitPicture(const TextureAsset* aPicture)
    {
        Run(
            [aPicture](GraphicsCommandList& aList) {
                if (!aPicture)
                    return;
                aList.SetRenderTarget(Engine().GetHDRBuffer(), nullptr);
                aList.SetPSO(*Engine().GetPSO(PsoSlot::Resample));
                aList.SetTexture(aPicture->myResource.get(), 0, ShaderStageFlags::Pixel);
                aList.Draw(4);
            },
            true);
    }

    // One frame of the main list's first pass over aPicture (none: a cleared frame).
    void RunForwardPass(const TextureAsset* aPicture) const { RunForwardPass(aPicture, CameraOnly()); }
    static void RunForwardPass(const TextureAsset* aPicture, const FrameRenderLists& someLists)
    {
        PrepareLitPicture(aPicture);
        Run([&someLists](GraphicsCommandList& aList) {
            Engine().RenderEverythingElseTemp(aList, someLists, 1.0f, 0.016f);
        });
    }

    static PixelImage ReadBackBuffer() { return Read(*Engine().GetBackBuffer()); }

    // The sprite master and a white texel, made once per test (the engine is made per suite).
    const Material& SpriteMaster()
    {
        if (!mySpriteMaster)
        {
            MaterialDesc desc;
            desc.myName = "M_TestSprite";
            desc.myVertexShader = "Sprite_VS";
            desc.myGeometryShader = "Sprite_GS";
            desc.myPixelShader = "Sprite_PS";
            desc.myDomain = 3;
            desc.myPrimitiveTopology = static_cast<std::uint8_t>(PrimitiveTopology::PointList);
            desc.myBlendMode = static_cast<std::uint8_t>(BlendMode::Alpha);
            desc.myDepthStencilState = static_cast<std::uint8_t>(DepthStencilState::Disabled);
            desc.myRasterizerState = static_cast<std::uint8_t>(RasterizerState::FillSolidCullNone);
            mySpriteMaster = std::make_shared<Material>();
            EXPECT_TRUE(Engine().CreateMaterial(desc, *mySpriteMaster));
        }
        return *mySpriteMaster;
    }
    const std::shared_ptr<TextureAsset>& White()
    {
        if (!myWhite)
            myWhite = MakeTexture("T_TestWhite", 1, 1, {Float4{1, 1, 1, 1}});
        return myWhite;
    }

    // A sprite of one colour, aSize pixels, centred at aCentre (pixels, y from the bottom).
    Sprite2D MakeSprite(const std::string& aName, const CommonUtilities::Vector4<float>& aColor,
                        const CommonUtilities::Vector2<float>& aCentre, const CommonUtilities::Vector2<float>& aSize,
                        std::int32_t aLayer)
    {
        Sprite2D sprite;
        sprite.Init(aCentre, aSize, {0.5f, 0.5f}, 0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}, aLayer, true);
        EXPECT_TRUE(sprite.SetMaterialInstance(SpriteMaster(), aName));
        sprite.GetMaterialInstance()->SetTexture("AlbedoTexture", White());
        sprite.GetMaterialInstance()->SetParameter("Tint", aColor);
        return sprite;
    }

    // Text in the debug font, its top-left at aPosition (pixels from the top-left).
    static TextWidget MakeText(const std::string& aName, const std::string& aText,
                               const CommonUtilities::Vector2<float>& aPosition,
                               const CommonUtilities::Vector4<float>& aColor)
    {
        TextWidget widget(aName);
        widget.SetFont(AssetRegistry::Get()->GetAsset<FontAsset>("F_CascadiaCode"));
        widget.SetMaterial(AssetRegistry::Get()->GetAsset<MaterialAsset>("M_CascadiaCode"));
        widget.SetSize({float(Width), float(Height)});
        widget.SetColor(aColor);
        widget.SetPosition(aPosition);
        widget.SetText(aText);
        return widget;
    }

    // A system of one burst emitter of aCount living particles aSize cm wide, 40 cm apart along
    // x from aPosition, drawn opaque without depth ("M_TestParticle"); aSphere is its culling
    // sphere (centre, radius).
    static std::shared_ptr<ParticleSystem> MakeParticles(
        const CommonUtilities::Vector4<float>& aColor, const CommonUtilities::Vector3<float>& aPosition,
        std::int32_t aCount = 1, float aSize = 20.0f, const CommonUtilities::Vector4<float>& aSphere = {0, 0, 0, 1e5f})
    {
        auto settings = std::make_shared<ParticleEmitterSettings>();
        settings->Type = ParticleEmitterSettings::Burst;
        settings->SpawnAmount = aCount;
        settings->MaterialName = "M_TestParticle";
        settings->BoundingSphere.X = aSphere.x;
        settings->BoundingSphere.Y = aSphere.y;
        settings->BoundingSphere.Z = aSphere.z;
        settings->BoundingSphere.Radius = aSphere.w;
        auto system = std::make_shared<ParticleSystem>();
        EXPECT_TRUE(system->AddEmitter(settings));
        for (std::size_t i = 0; i < system->GetEmitters()[0]->GetParticles().size(); ++i)
            PlaceParticle(*system, i, {aPosition.x + float(i) * 40.0f, aPosition.y, aPosition.z}, aColor, aSize);
        return system;
    }
    static void PlaceParticle(ParticleSystem& aSystem, std::size_t anIndex,
                              const CommonUtilities::Vector3<float>& aPosition,
                              const CommonUtilities::Vector4<float>& aColor, float aSize = 20.0f)
    {
        Particle& particle = aSystem.GetEmitters()[0]->GetParticles()[anIndex];
        particle = Particle();
        particle.myPosition = {aPosition.x, aPosition.y, aPosition.z, 1.0f};
        particle.myColor = aColor;
        particle.myLifeTime = 10.0f;
        particle.myAge = 1.0f;
        particle.mySize = {aSize, aSize};
    }

    std::shared_ptr<Material> mySpriteMaster;
    std::shared_ptr<TextureAsset> myWhite;
    Camera myCamera{90.0f, 10.0f, 10000.0f, static_cast<float>(Height) / static_cast<float>(Width)};
};
} // namespace MainListTest
