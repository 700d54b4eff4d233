/*
 * Checks the Camera built from a horizontal field of view in degrees, near and far planes and a
 * height-over-width ratio: the vertical angle it derives, the projection's scale terms, and a
 * row-vector projection whose depth runs from 0 at the near plane to 1 at the far plane.
 */
#include "graphics/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CameraTest, ASquareNinetyDegreeCameraHasNinetyDegreesVerticallyAndUnitDiagonal)
{
    const Camera camera(90.0f, 10.0f, 100000.0f, 1.0f);
    EXPECT_NEAR(camera.GetVerticalFov(), 90.0f, 1e-3f);
    // 90° in radians is π/2, about 1.5707963.
    EXPECT_NEAR(camera.GetFovRadians(), 1.5707963f, 1e-5f);
    EXPECT_NEAR(camera.GetProjection()(0, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(camera.GetProjection()(1, 1), 1.0f, 1e-5f);
}

TEST(CameraTest, TheGameCameraOnAWideScreenSeesAbout39DegreesVertically)
{
    // With ratio 9/16, tan(32.5°) = 0.637 times 0.5625 is 0.358, atan of that is 19.71°, doubled
    // 39.43°.
    const Camera camera(65.0f, 10.0f, 100000.0f, 9.0f / 16.0f);
    EXPECT_NEAR(camera.GetVerticalFov(), 39.43f, 0.01f);
    EXPECT_EQ(camera.GetHorizontalFov(), 65.0f);
    // The x scale is one over the tangent of half the horizontal angle: 1 / 0.637, about 1.570.
    EXPECT_NEAR(camera.GetProjection()(0, 0), 1.0f / std::tan(65.0f * 0.017453292f * 0.5f), 1e-5f);
}

TEST(CameraTest, DepthRunsFromZeroAtTheNearPlaneToOneAtTheFarPlane)
{
    const Camera camera(90.0f, 10.0f, 1000.0f, 1.0f);
    const auto& projection = camera.GetProjection();
    // Row vector (0, 0, z, 1) times the projection: clip z and w, w being the view z.
    for (const float z : {10.0f, 1000.0f})
    {
        const float clipZ = z * projection(2, 2) + projection(3, 2);
        const float clipW = z * projection(2, 3) + projection(3, 3);
        EXPECT_FLOAT_EQ(clipW, z);
        EXPECT_NEAR(clipZ / clipW, z == 10.0f ? 0.0f : 1.0f, 1e-6f);
    }
    // A camera just built has an identity transform: diagonal one, translation row zero.
    EXPECT_EQ(camera.GetTransform()(0, 0), 1.0f);
    EXPECT_EQ(camera.GetTransform()(3, 1), 0.0f);
}
