/*
 * Reads, writes and checks mesh files. The path overload opens the file and passes the stream to
 * the stream overload. That overload leaves header checking and deserialization to
 * ReadBinaryAssetFile and only supplies the error line. Write is its mirror, and FindGeometryError
 * is a separate pass over contents already read.
 */
#include "assets/MeshFile.h"

#include "foundation/AssetLogCategories.h"

#include <fstream>

#include <fmt/format.h>

namespace MeshFile
{
bool Read(const std::filesystem::path& aPath, BinaryMeshFileContents& outContents)
{
    std::ifstream stream;
    if (!OpenBinaryAssetFile(stream, aPath))
        return false;
    return Read(stream, aPath, outContents);
}

bool Read(std::istream& aStream, const std::filesystem::path& aPath, BinaryMeshFileContents& outContents)
{
    return ReadBinaryAssetFile(
        aStream, aPath, BinaryMeshFileHeader, outContents, [](const std::string& aPathText, const char* aWhat) {
            LogAssetManager.Log(Logger::LogLevel::Error,
                                "Failed to deserialize BinaryMeshFileContents from file '{}'! Exception: '{}'.",
                                aPathText, aWhat);
        });
}

std::string Write(const BinaryMeshFileContents& aContents)
{
    kqserialize::StringWriter writer;
    kqserialize::Write(MakeFileHeader(BinaryMeshFileHeader), writer);
    kqserialize::Write(aContents, writer);
    return writer.TakeBytes();
}

std::string FindGeometryError(const BinaryMeshFileContents& aContents)
{
    if (aContents.Submeshes.empty())
        return "The mesh has no submeshes.";
    if (aContents.Vertices.empty())
        return "The mesh has no vertices.";
    const std::size_t vertexCount = aContents.Vertices.size();
    for (std::size_t i = 0; i < aContents.Indices.size(); ++i)
    {
        // An index equal to the vertex count is already out of range; the first bad index found is
        // the one reported.
        if (aContents.Indices[i] >= vertexCount)
            return fmt::format("Index {} is {} but the mesh has {} vertices.", i, aContents.Indices[i], vertexCount);
    }
    // Sums are done in 64 bits so a large first index cannot wrap: first 4000000000 plus count
    // 400000000 would wrap to 105032704 in 32 bits and pass.
    const std::uint64_t indexCount = aContents.Indices.size();
    for (std::size_t i = 0; i < aContents.Submeshes.size(); ++i)
    {
        const std::uint64_t first = aContents.Submeshes[i].Values[1];
        const std::uint64_t count = aContents.Submeshes[i].Values[3];
        if (first + count > indexCount)
            return fmt::format("Submesh {} draws indices {} to {} but the mesh has {} indices.", i, first,
                               first + count, indexCount);
    }
    return {};
}
} // namespace MeshFile
