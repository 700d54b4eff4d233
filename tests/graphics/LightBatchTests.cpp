// Light batches as plain data: how many batches a light list needs, records copied byte for byte
// with unused records zero but for identity matrices, the light types that decide the batch's
// draws, and shadow maps landing in the array their light's type binds.

#include "graphics/LightBatch.h"
#include "graphics/rhi/Texture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using CommonUtilities::Matrix4x4;

// The light is placed at (anOffset, 2, 3), so each record can be identified by its x. Any other
// type falls to default and returns an untyped default light.
LightInstance MakeLight(LightType aType, float anOffset)
{
    LightInstance light;
    const Matrix4x4<float> owner = Matrix4x4<float>::CreateTranslation({anOffset, 2.0f, 3.0f});
    switch (aType)
    {
    case LightType::Directional:
        light.InitDirectional({0, -1, 0}, {anOffset, 2, 3}, owner, {1, 1, 1}, 2.0f, 1.0f, 1000.0f, 512, 512);
        break;
    case LightType::Point:
        light.InitPoint({anOffset, 2, 3}, {1, 0.5f, 0.25f}, 1.0f, 500.0f);
        break;
    case LightType::Spot:
        light.InitSpot({0, 0, 1}, {anOffset, 2, 3}, owner, {0, 1, 0}, 3.0f, 0.5f, 0.7f, 800.0f, 1.0f);
        break;
    default:
        break;
    }
    return light;
}

bool IsUnusedRecord(const LightBufferData& aRecord)
{
    // The first 64 bytes hold every scalar field: all must be zero bits.
    unsigned char head[64];
    // The raw bytes are compared, so any padding inside the first 64 bytes must be zero as well.
    std::memcpy(head, &aRecord, sizeof(head));
    for (unsigned char byte : head)
    {
        if (byte != 0)
            return false;
    }
    // A default-constructed Matrix4x4 is the identity, as the LightInstance tests check.
    const Matrix4x4<float> identity;
    return aRecord.myProjection.myData == identity.myData && aRecord.myView.myData == identity.myData &&
           aRecord.myShadowMatrix.myData == identity.myData;
}

TEST(LightBatch, AListOfLightsNeedsOneBatchPerEightStarted)
{
    const struct
    {
        std::size_t myLights;
        std::size_t myBatches;
    } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {50, 7}};
    for (const auto& row : cases)
        EXPECT_EQ(LightBatch::GetBatchCount(row.myLights), row.myBatches) << row.myLights << " lights";
}

TEST(LightBatch, RecordsAreByteCopiesAndTheRestAreZeroWithIdentityMatrices)
{
    LightBatch batch;
    const LightInstance spot = MakeLight(LightType::Spot, 7.0f);
    // AddLight returns the slot the light was written to.
    EXPECT_EQ(batch.AddLight(spot), 0u);
    EXPECT_EQ(batch.GetLightCount(), 1u);
    // The stored record must match the light's data byte for byte.
    EXPECT_EQ(std::memcmp(&batch.GetRecords()[0], &spot.GetData(), sizeof(LightBufferData)), 0);
    for (std::size_t i = 1; i < LightBatch::MaxLightCount; ++i)
        EXPECT_TRUE(IsUnusedRecord(batch.GetRecords()[i])) << "record " << i;
    // Light type 0 marks a record that holds no light.
    EXPECT_EQ(batch.GetRecords()[1].myLightType, 0) << "an unused record has no light type";
}

TEST(LightBatch, ItHoldsEightLightsAndNotesWhichTypesItHas)
{
    LightBatch batch;
    EXPECT_FALSE(batch.HasLightType(LightType::Directional));
    EXPECT_FALSE(batch.HasLightType(LightType::Point));
    EXPECT_FALSE(batch.HasLightType(LightType::Spot));

    for (std::size_t i = 0; i < LightBatch::MaxLightCount; ++i)
        EXPECT_EQ(batch.AddLight(MakeLight(LightType::Point, static_cast<float>(i))), i);
    EXPECT_TRUE(batch.HasLightType(LightType::Point));
    EXPECT_FALSE(batch.HasLightType(LightType::Directional)) << "two point lights draw only the point pass";
    EXPECT_FALSE(batch.HasLightType(LightType::Spot));
    EXPECT_EQ(batch.GetRecords()[7].myPosition.x, 7.0f);

    // When the batch is full, AddLight returns MaxLightCount instead of a slot. The refused spot
    // light sets no type flag.
    EXPECT_EQ(batch.AddLight(MakeLight(LightType::Spot, 99.0f)), LightBatch::MaxLightCount) << "a ninth is refused";
    EXPECT_FALSE(batch.HasLightType(LightType::Spot));
    EXPECT_EQ(batch.GetLightCount(), LightBatch::MaxLightCount);

    // A light of no type contributes its record but no light draw.
    LightBatch unknown;
    // A default light still takes slot 0 but raises none of the three type flags.
    EXPECT_EQ(unknown.AddLight(LightInstance()), 0u);
    EXPECT_FALSE(unknown.HasLightType(LightType::Directional) || unknown.HasLightType(LightType::Point) ||
                 unknown.HasLightType(LightType::Spot));
}

TEST(LightBatch, ShadowMapsGoToTheArrayOfTheirLightsTypeAtTheLightsIndex)
{
    LightBatch batch;
    batch.AddLight(MakeLight(LightType::Directional, 0.0f));
    batch.AddLight(MakeLight(LightType::Point, 1.0f));
    batch.AddLight(MakeLight(LightType::Spot, 2.0f));
    batch.AddLight(MakeLight(LightType::Point, 3.0f));
    Texture sun;
    Texture bulb;
    Texture cone;
    // Shadow maps are set by light index. A directional or spot light's map goes to the 2D array
    // and a point light's map goes to the cube array, each at that light's index. The other array
    // keeps nullptr at that index.
    batch.SetShadowMap(0, &sun);
    batch.SetShadowMap(1, &bulb);
    batch.SetShadowMap(2, &cone);
    // Index 5 is at or past the light count of 4, so this call changes neither array.
    batch.SetShadowMap(5, &sun); // past the added lights: ignored

    const auto& flat = batch.GetShadowMaps2D();
    const auto& cubes = batch.GetShadowMapsCube();
    EXPECT_EQ(flat[0], &sun);
    EXPECT_EQ(cubes[0], nullptr);
    EXPECT_EQ(cubes[1], &bulb);
    EXPECT_EQ(flat[1], nullptr);
    EXPECT_EQ(flat[2], &cone);
    EXPECT_EQ(cubes[3], nullptr) << "a light whose map was not set keeps an empty entry";
    EXPECT_EQ(flat[5], nullptr);
    EXPECT_EQ(cubes[5], nullptr);
    EXPECT_TRUE(batch.HasLightType(LightType::Directional) && batch.HasLightType(LightType::Point) &&
                batch.HasLightType(LightType::Spot));

    // Reset must clear the count, both map arrays and the type flags, and return every record to
    // the unused zero-and-identity form.
    batch.Reset();
    EXPECT_EQ(batch.GetLightCount(), 0u);
    EXPECT_EQ(batch.GetShadowMaps2D()[0], nullptr);
    EXPECT_EQ(batch.GetShadowMapsCube()[1], nullptr);
    EXPECT_FALSE(batch.HasLightType(LightType::Point));
    EXPECT_TRUE(IsUnusedRecord(batch.GetRecords()[0]));
}
} // namespace
