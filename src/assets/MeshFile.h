#pragma once
// The ".bm" mesh file shared by skinned ("SK_") and static ("SM_") models: header "MESH"
// "0.4.1", then one BinaryMeshFileContents. The reading and checking here serve both model
// assets; the graphics library turns checked contents into its records (MeshFileRecords).

#include "assets/BinaryAssetFile.h"
#include "assets/KqSerialize.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

struct BinaryMeshSubmesh
{
    std::string Name; // read and dropped
    // 0 and 2 are carried unchanged, 1 is the first index, 3 the index count, 4 the material slot.
    std::array<std::uint32_t, 5> Values{};

    KQSERIALIZE_FIELDS(BinaryMeshSubmesh, KQ_FIELD(Name), KQ_FIELD(Values))
};

// 92 bytes in the file, read as one block.
struct BinaryMeshVertex
{
    std::array<float, 3> Position{}; // centimetres, model space
    std::array<float, 4> Color{};
    std::array<std::uint32_t, 4> JointIndices{};
    std::array<float, 4> SkinWeights{};
    std::array<float, 2> UV{};
    std::array<float, 3> Normal{};
    std::array<float, 3> Tangent{};
};
static_assert(sizeof(BinaryMeshVertex) == 92, "BinaryMeshVertex must be the 92 bytes of the file.");
KQSERIALIZE_RAW(BinaryMeshVertex);

struct BinaryMeshDataBlock
{
    std::string Name;
    std::vector<std::uint8_t> Bytes;

    KQSERIALIZE_FIELDS(BinaryMeshDataBlock, KQ_FIELD(Name), KQ_FIELD(Bytes))
};

struct BinaryMeshJoint
{
    std::string Name;
    std::int32_t Parent = -1;                // -1 for a root
    std::array<float, 16> BindPoseInverse{}; // row-major

    KQSERIALIZE_FIELDS(BinaryMeshJoint, KQ_FIELD(Name), KQ_FIELD(Parent), KQ_FIELD(BindPoseInverse))
};

struct BinaryMeshFileContents
{
    std::vector<BinaryFileLogEntry> Log;
    std::string Name;
    std::array<float, 4> BoundingSphere{}; // centre x, y, z, radius (centimetres)
    std::array<float, 6> BoundingBox{};    // two corner points as the build step wrote them
    std::vector<BinaryMeshSubmesh> Submeshes;
    std::vector<BinaryMeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<BinaryMeshDataBlock> DataBlocks;
    std::vector<BinaryMeshJoint> Joints;
    std::unordered_map<std::string, std::uint64_t> JointMap; // joint name -> position in Joints

    KQSERIALIZE_FIELDS(BinaryMeshFileContents, KQ_FIELD(Log), KQ_FIELD(Name), KQ_FIELD(BoundingSphere),
                       KQ_FIELD(BoundingBox), KQ_FIELD(Submeshes), KQ_FIELD(Vertices), KQ_FIELD(Indices),
                       KQ_FIELD(DataBlocks), KQ_FIELD(Joints), KQ_FIELD(JointMap))
};

namespace MeshFile
{
// Header, contents and build-log replay; every failure is logged, naming the file.
bool Read(const std::filesystem::path& aPath, BinaryMeshFileContents& outContents);
// The same on bytes that are already open; aPath names the file in messages.
bool Read(std::istream& aStream, const std::filesystem::path& aPath, BinaryMeshFileContents& outContents);

// Header and contents, as a ".bm" file holds them (for the content tools).
std::string Write(const BinaryMeshFileContents& aContents);

// Empty when the geometry can be drawn as it stands: at least one submesh and one vertex, every
// index inside the vertex array and every submesh inside the index array. Otherwise what is
// wrong, for an error line.
std::string FindGeometryError(const BinaryMeshFileContents& aContents);
} // namespace MeshFile
