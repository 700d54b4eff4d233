// Building the geometry: merged block models and the catch floor.

#include "Compiler.h"

namespace LevelCompiler
{
// The eight corners of a block in world space, and its world matrix (centre and rotation).
Matrix Compiler::BlockMatrix(const Block& aBlock)
{
    // The matrix is centred on the midpoint of myMin and myMax and turned by myRotation through
    // Place, so in block space the block runs from -half to +half on each axis, as AddBox,
    // WorldBox and the Boxes entries assume.
    return Place((aBlock.myMin + aBlock.myMax) * 0.5f, aBlock.myRotation);
}

// The point is a row vector with w = 1 multiplied on the left of the matrix, so the matrix's
// translation applies; w is then dropped.
Vector3f Compiler::Transform(const Matrix& aMatrix, const Vector3f& aPoint)
{
    const CommonUtilities::Vector4<float> point =
        CommonUtilities::Vector4<float>(aPoint.x, aPoint.y, aPoint.z, 1.0f) * aMatrix;
    return {point.x, point.y, point.z};
}

// With w = 0 the translation drops out, which is what normals and tangents need.
Vector3f Compiler::TransformDirection(const Matrix& aMatrix, const Vector3f& aDirection)
{
    const CommonUtilities::Vector4<float> direction =
        CommonUtilities::Vector4<float>(aDirection.x, aDirection.y, aDirection.z, 0.0f) * aMatrix;
    return {direction.x, direction.y, direction.z};
}

void Compiler::BuildGeometry()
{
    // Per style and cell, blocks in source order.
    std::map<std::tuple<std::string, int, int>, std::vector<std::size_t>> groups;
    for (std::size_t index = 0; index < myBlocks.size(); ++index)
    {
        const Block& block = myBlocks[index];
        const Vector3f centre = (block.myMin + block.myMax) * 0.5f;
        groups[{block.myStyle, static_cast<int>(std::floor(centre.x / GeometryCell)),
                static_cast<int>(std::floor(centre.z / GeometryCell))}]
            .push_back(index);
    }
    int number = 0;
    // The std::map visits groups sorted by style, then cell x, then cell z, so the numbers in
    // model and entity names follow that order, not the blocks' source order.
    for (const auto& [key, blocks] : groups)
    {
        const std::string modelName = "SM_" + myResult.myShortName + "_Geo_" + std::to_string(number);
        const std::uint32_t entity =
            LevelFileBuilder::AddEntity(myResult.myLevel, "Geometry_" + std::to_string(number), Matrix(), {}, {}, 1);
        // CheckWays reads myFactories by each entity's index in myResult.myLevel.Entities, so one
        // entry, empty for geometry, is pushed for every entity added here.
        myFactories.emplace_back();
        ++number;
        BinaryMeshFileContents mesh;
        mesh.Name = modelName;
        mesh.Log = {{1, "Merged level blocks written by the level compiler"}};
        // Slot 0 gathers the indices of the block-space +Y faces and slot 1 those of the other
        // five, so each submesh below is one contiguous range.
        std::vector<std::uint32_t> slotIndices[2];
        for (std::size_t blockIndex : blocks)
        {
            const Block& block = myBlocks[blockIndex];
            const Matrix matrix = BlockMatrix(block);
            const Vector3f half = (block.myMax - block.myMin) * 0.5f;
            myResult.myLevel.Boxes.push_back({entity, matrix, half});
            AddBox(mesh, slotIndices, matrix, half);
        }
        for (std::uint32_t slot = 0; slot < 2; ++slot)
        {
            BinaryMeshSubmesh submesh;
            submesh.Name = slot == 0 ? "Top" : "Side";
            // The second value is the range's start, read before the insert, and the fourth its
            // length: with three blocks Top gets start 0 and 18 indices (3 faces times 6), Side
            // start 18 and 90 (15 faces times 6).
            submesh.Values = {0, static_cast<std::uint32_t>(mesh.Indices.size()), 0,
                              static_cast<std::uint32_t>(slotIndices[slot].size()), slot};
            mesh.Indices.insert(mesh.Indices.end(), slotIndices[slot].begin(), slotIndices[slot].end());
            mesh.Submeshes.push_back(submesh);
        }
        Bound(mesh);
        const auto& style = myStyles.at(std::get<0>(key));
        myResult.myLevel.StaticMeshes.push_back({entity, Matrix(), modelName, {style.first, style.second}});
        myResult.myModels.push_back(std::move(mesh));
    }
}

void Compiler::AddBox(BinaryMeshFileContents& aMesh, std::vector<std::uint32_t> (&someSlots)[2], const Matrix& aMatrix,
                      const Vector3f& aHalf)
{
    // Each face: its normal axis and two in-plane axes (u, v) in block space.
    struct Face
    {
        Vector3f myNormal;
        Vector3f myU;
        Vector3f myV;
    };
    // The +Y face comes first because only index 0 goes to the Top slot; for every face u crossed
    // with v gives the normal, e.g. (1, 0, 0) x (0, 0, -1) = (0, 1, 0).
    const Face faces[6] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    const auto scale = [&](const Vector3f& anAxis) {
        return Vector3f{anAxis.x * aHalf.x, anAxis.y * aHalf.y, anAxis.z * aHalf.z};
    };
    for (int faceIndex = 0; faceIndex < 6; ++faceIndex)
    {
        const Face& face = faces[faceIndex];
        const Vector3f normal = TransformDirection(aMatrix, face.myNormal);
        const Vector3f tangent = TransformDirection(aMatrix, face.myU);
        const Vector3f bitangent = TransformDirection(aMatrix, face.myV);
        const auto base = static_cast<std::uint32_t>(aMesh.Vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners)
        {
            // For the top face, corner (-1, -1) with half (100, 50, 200) gives (0, 50, 0) - (100,
            // 0, 0) - (0, 0, -200) = (-100, 50, 200).
            const Vector3f local = scale(face.myNormal) + scale(face.myU) * corner[0] + scale(face.myV) * corner[1];
            const Vector3f world = Transform(aMatrix, local);
            BinaryMeshVertex vertex;
            vertex.Position = {world.x, world.y, world.z};
            vertex.Color = {1.0f, 1.0f, 1.0f, 1.0f};
            // World-space UVs along the face's own axes, so neighbouring blocks line up.
            vertex.UV = {world.Dot(tangent) / UVRepeat, -world.Dot(bitangent) / UVRepeat};
            vertex.Normal = {normal.x, normal.y, normal.z};
            vertex.Tangent = {tangent.x, tangent.y, tangent.z};
            aMesh.Vertices.push_back(vertex);
        }
        // The slot is chosen by block-space face, so on a turned block Top holds whichever face
        // the rotation carries from +Y.
        std::vector<std::uint32_t>& indices = someSlots[faceIndex == 0 ? 0 : 1];
        // Clockwise seen from outside, as the engine's meshes wind.
        for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + offset);
    }
}

// Low starts at the largest float and high at its negative, so the first vertex sets both; the
// sphere takes the box's centre and half its diagonal, e.g. low (0, 0, 0) and high (200, 100, 200)
// give centre (100, 50, 100) and radius 150.
void Compiler::Bound(BinaryMeshFileContents& aMesh)
{
    Vector3f low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::max()};
    Vector3f high = low * -1.0f;
    for (const BinaryMeshVertex& vertex : aMesh.Vertices)
    {
        low = {std::min(low.x, vertex.Position[0]), std::min(low.y, vertex.Position[1]),
               std::min(low.z, vertex.Position[2])};
        high = {std::max(high.x, vertex.Position[0]), std::max(high.y, vertex.Position[1]),
                std::max(high.z, vertex.Position[2])};
    }
    const Vector3f centre = (low + high) * 0.5f;
    aMesh.BoundingBox = {low.x, low.y, low.z, high.x, high.y, high.z};
    aMesh.BoundingSphere = {centre.x, centre.y, centre.z, (high - centre).Length()};
}

// A missing "Catch" adds no catch floor; a non-number, a height beyond WorldBound or a level
// without blocks is reported through Fail and adds nothing.
void Compiler::BuildCatch(const rapidjson::Document& aDocument)
{
    if (!aDocument.HasMember("Catch"))
        return;
    if (!aDocument["Catch"].IsNumber())
    {
        Fail("", "\"Catch\" is not a height");
        return;
    }
    if (std::abs(aDocument["Catch"].GetFloat()) > WorldBound)
    {
        Fail("", "\"Catch\" " + Text(aDocument["Catch"].GetFloat()) + " lies outside the world " + OutsideText);
        return;
    }
    if (myBlocks.empty())
    {
        Fail("", "\"Catch\" needs blocks to lie under");
        return;
    }
    Vector3f low = myBlocks.front().myMin, high = myBlocks.front().myMax;
    for (const Block& block : myBlocks)
    {
        low = {std::min(low.x, block.myMin.x), 0.0f, std::min(low.z, block.myMin.z)};
        high = {std::max(high.x, block.myMax.x), 0.0f, std::max(high.z, block.myMax.z)};
    }
    // Wide enough that no fall off an edge misses it.
    const float margin = 2000.0f;
    const float height = aDocument["Catch"].GetFloat();
    const Vector3f centre{(low.x + high.x) * 0.5f, height, (low.z + high.z) * 0.5f};
    const std::uint32_t entity = LevelFileBuilder::AddEntity(myResult.myLevel, "CatchFloor", Place(centre, {}), {},
                                                             {"Factory: HazardFloorNoGlow"}, 2);
    myFactories.emplace_back("HazardFloorNoGlow");
    // Half extents are half the blocks' span plus the margin, and 50 in y: blocks from x -1000 to
    // 3000 give 2000 + 2000 = 4000 about centre 1000, covering -3000 to 5000.
    myResult.myLevel.Boxes.push_back(
        {entity, Matrix(), {(high.x - low.x) * 0.5f + margin, 50.0f, (high.z - low.z) * 0.5f + margin}});
}

// Gives the axis-aligned bounds of a possibly turned block from its eight transformed corners;
// bits 0, 1 and 2 of the corner number pick the sign on x, y and z, so corner 5 (binary 101) is
// (+x, -y, +z).
void Compiler::WorldBox(const Block& aBlock, Vector3f& outLow, Vector3f& outHigh)
{
    const Matrix matrix = BlockMatrix(aBlock);
    const Vector3f half = (aBlock.myMax - aBlock.myMin) * 0.5f;
    outLow = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    outHigh = outLow * -1.0f;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f local{(corner & 1 ? 1.0f : -1.0f) * half.x, (corner & 2 ? 1.0f : -1.0f) * half.y,
                             (corner & 4 ? 1.0f : -1.0f) * half.z};
        const Vector3f world = Transform(matrix, local);
        outLow = {std::min(outLow.x, world.x), std::min(outLow.y, world.y), std::min(outLow.z, world.z)};
        outHigh = {std::max(outHigh.x, world.x), std::max(outHigh.y, world.y), std::max(outHigh.z, world.z)};
    }
}
} // namespace LevelCompiler
