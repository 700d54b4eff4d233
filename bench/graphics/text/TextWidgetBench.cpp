// Building the mesh of a 2,000-character text in a monospaced 95-glyph font, wrapping at the
// debug caption's width.

#include "graphics/Font.h"
#include "graphics/TextWidget.h"
#include "graphics/assets/FontAsset.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Builds a font asset holding one glyph for each code from 32 to 126, 95 in all, each advancing
// 0.6, so every character takes the same width.
std::shared_ptr<FontAsset> MakeFont()
{
    auto asset = std::make_shared<FontAsset>();
    asset->myResource = std::make_unique<Font>();
    asset->myResource->SetMetrics(1.16f, 0.93f, -0.24f);
    for (int c = 32; c < 127; ++c)
    {
        Glyph glyph;
        glyph.myUnicode = c;
        glyph.myAdvance = 0.6f;
        // Only the space is left with the bounds of a default-constructed glyph; every visible
        // character gets plane and atlas rectangles.
        if (c != ' ')
        {
            glyph.myPlaneBounds = {0.8f, 0.05f, -0.2f, 0.55f};
            // Spreads the glyphs over the atlas so each has distinct coordinates: for 'A' (65), u
            // = 33 / 95 ≈ 0.347.
            const float u = static_cast<float>(c - 32) / 95.0f;
            glyph.myAtlasBounds = {1.0f, u, 0.9f, u + 0.01f};
        }
        asset->myResource->AddGlyph(c, glyph);
    }
    return asset;
}

void BM_TextWidget_BuildMesh2000(benchmark::State& aState)
{
    TextWidget widget("Bench");
    widget.SetFont(MakeFont());
    widget.SetSize({1600.0f, 900.0f});
    std::string text;
    const std::string sentence = "The quick brown fox jumps over the lazy dog (F5 / F6 = Cycle Render Passes)\n";
    // The sentence is 76 characters with its newline, so 27 copies make 2,052 characters and the
    // resize cuts the last line short at 2,000.
    while (text.size() < 2000)
        text += sentence;
    text.resize(2000);
    widget.SetText(text);
    for (auto _ : aState)
    {
        // The mesh is kept from being optimised away, and the memory barrier stops the compiler
        // from reusing work across iterations.
        benchmark::DoNotOptimize(widget.BuildMesh());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_TextWidget_BuildMesh2000)->Unit(benchmark::kMicrosecond);
