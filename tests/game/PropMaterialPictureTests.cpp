// The props' opaque materials by the pictures of where they stand.

#include "GymTestSupport.h"

#include "assets/AssetRegistry.h"
#include "graphics/assets/MaterialAsset.h"

#include <gtest/gtest.h>

using namespace AppTest;
using namespace GymTesting;

namespace
{
// The props' opaque materials by pixels where they stand: each place run twice, bit for bit the
// same but for one material's tint made white in the second run, so the pixels that differ are
// that material's. A material whose albedo slot is empty draws black whatever its tint: no pixel
// differs. Where it draws it is not near black (its brightest channel's mean 50 or more), and
// its tint's colour shows: the shipped pixels over the white-tinted ones, channel by channel in
// linear light, keep the order of the tint's channels wherever two differ by 0.1 or more.
class PropMaterialPictures : public GymPictureTest
{
protected:
    struct Place
    {
        const char* myScene; // null: the main menu
        std::uint64_t myShot;
        std::vector<const char*> myMaterials;
    };

    PixelImage ShootWithWhite(const Place& aPlace, const char* aWhiteMaterial,
                              CommonUtilities::Vector4<float>* aShippedTint = nullptr)
    {
        const auto tint = [&](std::uint64_t) {
            for (const char* name : aPlace.myMaterials)
            {
                const std::shared_ptr<MaterialAsset> material = AssetRegistry::Get()->GetAsset<MaterialAsset>(name);
                ASSERT_NE(material, nullptr) << name;
                if (aWhiteMaterial == nullptr || std::string_view(name) != aWhiteMaterial)
                    continue;
                if (aShippedTint && aShippedTint->w < 0.0f)
                    material->GetParameter("Tint", *aShippedTint);
                material->SetParameter("Tint", CommonUtilities::Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
            }
        };
        const PixelImage picture = Shoot(aPlace.myScene, aPlace.myShot, {}, tint);
        Game::Shutdown();
        return picture;
    }

    static double Linear(int aLevel)
    {
        const double value = aLevel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    }
};

TEST_F(PropMaterialPictures, EachPropMaterialDrawsInItsTintWhereItStands)
{
    myWindow = R"({ "StartInFullscreen": false, "Title": "Drennick_Tolvane", "DefaultSize": [1280, 720] })";
    const Place places[] = {
        {nullptr, 100, {"M_SwingingAxe", "M_MovingPlatform"}}, // the menu's centrepiece and platform
        {"AssetGym", 190, {"M_Prop_Brass", "M_Prop_Neon"}},    // the cogwheel, the clock case, a swatch
        {"Level1", 300, {"M_Prop_Speaker"}},                   // the start's speakers in the opening flight
        {"Level1", 890, {"M_Prop_Brass", "M_Prop_Neon"}},      // the first lamp post
    };
    for (const Place& place : places)
    {
        const std::string at =
            (place.myScene ? place.myScene : "MainMenu") + std::string(" frame ") + std::to_string(place.myShot);
        const PixelImage shipped = ShootWithWhite(place, nullptr);
        const std::filesystem::path written =
            Keep(shipped, "props_" + std::string(place.myScene ? place.myScene : "MainMenu") + "_" +
                              std::to_string(place.myShot));
        for (const char* name : place.myMaterials)
        {
            SCOPED_TRACE(at + ": " + name + " (" + written.string() + ")");
            CommonUtilities::Vector4<float> tint(0.0f, 0.0f, 0.0f, -1.0f);
            const PixelImage white = ShootWithWhite(place, name, &tint);
            ASSERT_EQ(white.GetWidth(), shipped.GetWidth());
            std::size_t count = 0;
            double shippedSum[3] = {0.0, 0.0, 0.0}, shippedLinear[3] = {0.0, 0.0, 0.0},
                   whiteLinear[3] = {0.0, 0.0, 0.0};
            for (int y = 0; y < PictureFigures::Height(shipped); ++y)
            {
                for (int x = 0; x < PictureFigures::Width(shipped); ++x)
                {
                    const PictureFigures::Rgb a = PictureFigures::At(shipped, x, y),
                                              b = PictureFigures::At(white, x, y);
                    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6)
                        continue;
                    ++count;
                    const int shippedLevels[3] = {a.r, a.g, a.b}, whiteLevels[3] = {b.r, b.g, b.b};
                    for (int c = 0; c < 3; ++c)
                    {
                        shippedSum[c] += shippedLevels[c];
                        shippedLinear[c] += Linear(shippedLevels[c]);
                        whiteLinear[c] += Linear(whiteLevels[c]);
                    }
                }
            }
            if (count < 100u)
            {
                ADD_FAILURE() << "the material's pixels do not change with its tint: "
                              << Keep(white, "props_white_" + std::string(name));
                continue;
            }
            const double mean[3] = {shippedSum[0] / count, shippedSum[1] / count, shippedSum[2] / count};
            EXPECT_GE(std::max({mean[0], mean[1], mean[2]}), 50.0)
                << "near black: mean " << mean[0] << ", " << mean[1] << ", " << mean[2];
            const float tints[3] = {tint.x, tint.y, tint.z};
            const double shown[3] = {shippedLinear[0] / whiteLinear[0], shippedLinear[1] / whiteLinear[1],
                                     shippedLinear[2] / whiteLinear[2]};
            for (int c = 0; c < 3; ++c)
            {
                for (int d = 0; d < 3; ++d)
                {
                    if (tints[c] >= tints[d] + 0.1f)
                        EXPECT_GT(shown[c], shown[d])
                            << "the tint's channel " << c << " over " << d << " does not show: " << shown[0] << ", "
                            << shown[1] << ", " << shown[2];
                }
            }
        }
    }
}
} // namespace
