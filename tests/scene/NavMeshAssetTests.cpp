/*
 * Tests NavMeshAsset loading of binary nav mesh files. TwoFloors builds contents with
 * BuildNavMeshFileContents and WriteNavMeshFile serializes them. ScratchFolder writes the bytes to
 * disk, Load parses them, and LogCapture collects the log text that the tests search. Cases cover
 * a full round trip into NavMesh, an empty mesh, a repeated island key, out-of-range and
 * non-finite values, a wrong header kind or version, every truncation length and a missing file.
 * The last tests check the path naming rule and what the builder computes for islands, boundaries,
 * neighbours and radii.
 */
#include "assets/BinaryTestSupport.h"

#include "assets/NavMeshBuilder.h"
#include "assets/NavMeshFile.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{
// Thin wrapper so every test produces file bytes the same way.
std::string NavMeshFileBytes(const BinaryNavMeshFileContents& aContents)
{
    return WriteNavMeshFile(aContents);
}

// Two floors side by side with a gap: two islands of two triangles each.
BinaryNavMeshFileContents TwoFloors()
{
    // Vertices 0 to 3 form a square at height 0, and vertices 4 to 7 a square at height 5 starting
    // at x 300. The gap between x 100 and x 300 keeps the floors from touching. Each square is
    // split along its diagonal, 0-2 and 4-6.
    std::vector<std::array<float, 3>> vertices{{0, 0, 0},   {100, 0, 0}, {100, 0, 100}, {0, 0, 100},
                                               {300, 5, 0}, {400, 5, 0}, {400, 5, 100}, {300, 5, 100}};
    std::vector<std::array<std::uint32_t, 3>> triangles{{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
    BinaryNavMeshFileContents contents = BuildNavMeshFileContents(vertices, triangles);
    // Fills the log, label and vector fields so the round trip carries them as well; the log text
    // is searched for after loading.
    contents.Log = {{3, "Two floors were built"}};
    contents.Label = "TwoFloors";
    contents.FirstVector = {1, 2, 3};
    contents.SecondVector = {4, 5, 6};
    return contents;
}

struct NavMeshAssetTest : ::testing::Test
{
    // Writes the bytes into the scratch folder and returns the file's path.
    std::filesystem::path WriteFile(const std::string& aName, const std::string& someBytes)
    {
        return myFolder.Write(aName, someBytes);
    }
    BinaryTest::ScratchFolder myFolder;
};
} // namespace

TEST_F(NavMeshAssetTest, FileRoundTripsIntoTheNavMesh)
{
    const BinaryNavMeshFileContents written = TwoFloors();
    const auto path = WriteFile("NM_TwoFloors.bnm", NavMeshFileBytes(written));

    BinaryTest::LogCapture log;
    NavMeshAsset asset;
    ASSERT_TRUE(asset.Load(path));
    const std::string text = log.Text();
    // The stored log message is expected in the load log, followed by the path of the file it came
    // from.
    EXPECT_NE(text.find("Two floors were built File: '" + path.string() + "'."), std::string::npos) << text;
    ASSERT_NE(asset.myResource, nullptr);

    const NavMesh& mesh = *asset.myResource;
    ASSERT_EQ(mesh.GetTriangles().size(), written.Triangles.size());
    for (std::size_t i = 0; i < written.Triangles.size(); ++i)
    {
        const BinaryNavMeshTriangle& fileTriangle = written.Triangles[i];
        const NavMeshTriangle& triangle = mesh.GetTriangles()[i];
        // The file stores neighbours first, the nav mesh the centroid first: same values, reordered.
        EXPECT_EQ(triangle.Centroid,
                  (CommonUtilities::Vector3<float>{fileTriangle.Centroid[0], fileTriangle.Centroid[1],
                                                   fileTriangle.Centroid[2]}));
        EXPECT_EQ(triangle.VertexIndices, fileTriangle.VertexIndices);
        EXPECT_EQ(triangle.Neighbours, fileTriangle.Neighbours);
        // The file's island field becomes a signed 32-bit value in the nav mesh.
        EXPECT_EQ(triangle.Island, static_cast<std::int32_t>(fileTriangle.Island));
        EXPECT_EQ(triangle.Radius, fileTriangle.Radius);
    }
    ASSERT_EQ(mesh.GetVertices().size(), 8u);
    EXPECT_EQ(mesh.GetVertices()[6], (CommonUtilities::Vector3<float>{400, 5, 100}));
    // Bounds are the per-axis minimum and maximum over all eight vertices: (0,0,0) and
    // (400,5,100).
    EXPECT_EQ(mesh.GetBoundsMin(), (CommonUtilities::Vector3<float>{0, 0, 0}));
    EXPECT_EQ(mesh.GetBoundsMax(), (CommonUtilities::Vector3<float>{400, 5, 100}));
    ASSERT_EQ(mesh.GetIslandBoundaries().size(), 2u);
    // Each island's loops must survive unchanged, looked up by island key.
    for (const auto& [island, loops] : written.IslandBoundaries)
        EXPECT_EQ(mesh.GetIslandBoundaries().at(island), loops);

    // The first triangle's second edge has no neighbour; the builder lists used entries first.
    EXPECT_EQ(mesh.GetTriangles()[0].Neighbours[1], NavMesh::InvalidIndex);
    EXPECT_EQ(mesh.GetTriangles()[0].Neighbours[0], 1u);
}

TEST_F(NavMeshAssetTest, EmptyNavMeshLoadsWithStartingBounds)
{
    const auto path = WriteFile("NM_Empty.bnm", NavMeshFileBytes(BinaryNavMeshFileContents{}));
    NavMeshAsset asset;
    ASSERT_TRUE(asset.Load(path));
    EXPECT_TRUE(asset.myResource->GetTriangles().empty());
    // With no vertex the bounds keep their starting values, min at FLT_MAX and max at -FLT_MAX, so
    // min exceeds max.
    EXPECT_EQ(asset.myResource->GetBoundsMin().x, FLT_MAX);
    EXPECT_EQ(asset.myResource->GetBoundsMax().z, -FLT_MAX);
}

TEST_F(NavMeshAssetTest, RepeatedIslandKeepsTheFirstLoops)
{
    // A map entry written twice by hand: island 4 first with one loop, then again with another.
    BinaryNavMeshFileContents contents;
    contents.Vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // Serializes the header and the fields in file order up to the vertices, leaving the island
    // map to be written by hand.
    const std::string prefix =
        BinaryTest::Bytes(MakeFileHeader(BinaryNavMeshFileHeader), contents.Log, contents.Label, contents.FirstVector,
                          contents.SecondVector, contents.Triangles, contents.Vertices);
    const std::vector<std::vector<std::uint32_t>> first{{0, 1}};
    const std::vector<std::vector<std::uint32_t>> second{{1, 2}};
    // The map is a 64-bit entry count of 2 followed by two key and loop-list pairs, both with key
    // 4.
    const std::string map = BinaryTest::Bytes(std::uint64_t{2}, std::uint32_t{4}, first, std::uint32_t{4}, second);
    const auto path = WriteFile("NM_Repeat.bnm", prefix + map);

    NavMeshAsset asset;
    ASSERT_TRUE(asset.Load(path));
    // Only the first pair's loops are kept.
    EXPECT_EQ(asset.myResource->GetIslandBoundaries().at(4), first);
}

// Each case damages one field of a valid TwoFloors file and expects Load to fail, the resource to
// stay null and the log to hold the matching message.
TEST_F(NavMeshAssetTest, IndicesOutsideTheFileAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(BinaryNavMeshFileContents&);
        const char* message;
    };
    // Worked bound: with 8 vertices the valid indices are 0 to 7, so 8 is the first one out of
    // range; likewise neighbour 4 against 4 triangles.
    const Case cases[] = {
        {"vertex index", [](BinaryNavMeshFileContents& c) { c.Triangles[2].VertexIndices[1] = 8; },
         "Triangle 2 uses vertex 8 but the file holds 8 vertices."},
        {"neighbour index", [](BinaryNavMeshFileContents& c) { c.Triangles[0].Neighbours[2] = 4; },
         "Triangle 0 names neighbour 4 but the file holds 4 triangles."},
        {"boundary index",
         [](BinaryNavMeshFileContents& c) {
             // Adds a loop whose first vertex, 7, is valid and whose second, 99, is not.
             c.IslandBoundaries[1].push_back({7, 99});
         },
         "Boundary of island 1 uses vertex 99 but the file holds 8 vertices."},
        {"vertex not a number", [](BinaryNavMeshFileContents& c) { c.Vertices[5][1] = std::nanf(""); },
         "Vertex 5 is not a finite position."},
        {"infinite centroid", [](BinaryNavMeshFileContents& c) { c.Triangles[3].Centroid[0] = INFINITY; },
         "Triangle 3 has a centroid or radius that is not finite."},
    };
    // Every case reuses one file name; each write replaces the previous bytes.
    for (const Case& c : cases)
    {
        BinaryNavMeshFileContents contents = TwoFloors();
        c.damage(contents);
        const auto path = WriteFile("NM_Broken.bnm", NavMeshFileBytes(contents));
        BinaryTest::LogCapture log;
        NavMeshAsset asset;
        EXPECT_FALSE(asset.Load(path)) << c.name;
        EXPECT_EQ(asset.myResource, nullptr) << c.name;
        const std::string text = log.Text();
        EXPECT_NE(text.find("Failed to load NavMesh from file '" + path.string() + "'! " + c.message),
                  std::string::npos)
            << c.name << "\n"
            << text;
    }
}

TEST_F(NavMeshAssetTest, WrongKindAndVersionAreRefused)
{
    const BinaryNavMeshFileContents contents = TwoFloors();
    {
        // A header naming another kind with the expected version, followed by valid contents.
        const auto path = WriteFile("NM_Mesh.bnm", BinaryTest::Bytes(FileHeader{"MESH", "0.1.3"}, contents));
        BinaryTest::LogCapture log;
        NavMeshAsset asset;
        EXPECT_FALSE(asset.Load(path));
        EXPECT_NE(log.Text().find("did not match BinaryNavMeshFileHeader type 'NAVMESH'"), std::string::npos);
    }
    {
        // Right kind, but the version differs from the expected '0.1.3'.
        const auto path = WriteFile("NM_Old.bnm", BinaryTest::Bytes(FileHeader{"NAVMESH", "0.1.2"}, contents));
        BinaryTest::LogCapture log;
        NavMeshAsset asset;
        EXPECT_FALSE(asset.Load(path));
        EXPECT_NE(log.Text().find("Header version '0.1.2' of file '" + path.string() +
                                  "' did not match BinaryNavMeshFileHeader version '0.1.3'!"),
                  std::string::npos);
    }
}

TEST_F(NavMeshAssetTest, EveryTruncationIsACleanError)
{
    const std::string bytes = NavMeshFileBytes(TwoFloors());
    // Size of the serialized header alone, the boundary between the two kinds of failure.
    const std::size_t headerSize = BinaryTest::Bytes(MakeFileHeader(BinaryNavMeshFileHeader)).size();
    BinaryTest::LogCapture log;
    // Tries every prefix length from 0 up to one byte short of the full file.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        // A new file per cut: rewriting one file in place makes the file system flush each time.
        const auto path = WriteFile("NM_Cut" + std::to_string(length) + ".bnm", bytes.substr(0, length));
        NavMeshAsset asset;
        ASSERT_FALSE(asset.Load(path)) << "cut at " << length;
        EXPECT_EQ(asset.myResource, nullptr);
    }
    const std::string text = log.Text();
    // Counts occurrences, restarting one character past each hit.
    const auto count = [&](const std::string& aNeedle) {
        std::size_t found = 0;
        for (std::size_t at = text.find(aNeedle); at != std::string::npos; at = text.find(aNeedle, at + 1))
            ++found;
        return found;
    };
    // Cuts of length 0 up to headerSize minus 1 fail on the header, which makes headerSize cuts;
    // the remaining bytes.size() minus headerSize cuts fail on the contents.
    EXPECT_EQ(count("Failed to deserialize FileHeader of file '"), headerSize);
    EXPECT_EQ(count("Failed to deserialize BinaryNavMeshFileContents from file '"), bytes.size() - headerSize);
    // The failure for the 80-byte cut is expected to carry an exception message.
    EXPECT_EQ(count("Failed to deserialize BinaryNavMeshFileContents from file '" +
                    (myFolder.Path() / "NM_Cut80.bnm").string() + "'! Exception '"),
              1u);
}

TEST_F(NavMeshAssetTest, MissingFileIsAnError)
{
    BinaryTest::LogCapture log;
    NavMeshAsset asset;
    const auto path = myFolder.Path() / "NM_Missing.bnm";
    // Load fails when the file does not exist and logs the open failure with the path.
    EXPECT_FALSE(asset.Load(path));
    EXPECT_NE(log.Text().find("Failed to open file '" + path.string() + "'!"), std::string::npos);
}

TEST(NavMeshAssetNames, OnlyNavMeshNamesPass)
{
    NavMeshAsset asset;
    // Of the tested names, only the one starting with "NM_" in capitals passes; "nm_" and a bare
    // "NM" are refused.
    EXPECT_TRUE(asset.ValidatePath("Levels/NM_Level1.bnm"));
    EXPECT_FALSE(asset.ValidatePath("Levels/Level1.bnm"));
    EXPECT_FALSE(asset.ValidatePath("nm_Level1.bnm"));
    EXPECT_FALSE(asset.ValidatePath("NM"));
}

TEST(NavMeshBuilderTests, IslandsBoundariesAndNeighbours)
{
    const BinaryNavMeshFileContents contents = TwoFloors();
    ASSERT_EQ(contents.Triangles.size(), 4u);
    // Triangles on the same floor share an island and the two floors differ, since no edge crosses
    // the gap.
    EXPECT_EQ(contents.Triangles[0].Island, contents.Triangles[1].Island);
    EXPECT_EQ(contents.Triangles[2].Island, contents.Triangles[3].Island);
    EXPECT_NE(contents.Triangles[0].Island, contents.Triangles[2].Island);
    // Triangle 1, {0,2,3}, shares only edge 0-2 with triangle 0; its other two edges lie on the
    // floor's outline, so two entries are invalid.
    EXPECT_EQ(contents.Triangles[1].Neighbours,
              (std::array<std::uint32_t, 3>{0, NavMesh::InvalidIndex, NavMesh::InvalidIndex}));

    // Each floor's outline is one closed loop of its four corners.
    ASSERT_EQ(contents.IslandBoundaries.size(), 2u);
    const auto& loops = contents.IslandBoundaries.at(contents.Triangles[0].Island);
    ASSERT_EQ(loops.size(), 1u);
    // Five entries: the four corners plus the first repeated at the end to close the loop.
    ASSERT_EQ(loops[0].size(), 5u);
    EXPECT_EQ(loops[0].front(), loops[0].back());
    // The builder's own output passes the file validation.
    EXPECT_TRUE(FindNavMeshFileError(contents).empty());

    // Radius holds every corner.
    const BinaryNavMeshTriangle& triangle = contents.Triangles[0];
    for (std::uint32_t corner : triangle.VertexIndices)
    {
        float distanceSquared = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float d = contents.Vertices[corner][axis] - triangle.Centroid[axis];
            distanceSquared += d * d;
        }
        // Each corner's distance from the centroid must be within the radius, with 1e-3 slack for
        // float rounding.
        EXPECT_LE(std::sqrt(distanceSquared), triangle.Radius + 1e-3f);
    }
}
