#pragma once
// Writing side of the level format, for the content tools, tests and benchmarks: encodes script
// property values into their 512-byte areas and turns contents into the bytes of a ".bl" file.
// Values that do not fit the format throw std::invalid_argument (a tool bug, not bad input).

#include "assets/LevelFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace LevelFileBuilder
{
BinaryLevelProperty MakeProperty(std::string aName, bool aValue);
BinaryLevelProperty MakeProperty(std::string aName, int aValue);
BinaryLevelProperty MakeProperty(std::string aName, float aValue);
BinaryLevelProperty MakeProperty(std::string aName, std::string_view aText); // up to 511 bytes
BinaryLevelProperty MakeProperty(std::string aName, const char* aText);
BinaryLevelProperty MakeProperty(std::string aName, const CommonUtilities::Vector2<float>& aValue);
BinaryLevelProperty MakeProperty(std::string aName, const CommonUtilities::Vector3<float>& aValue);
BinaryLevelProperty MakeProperty(std::string aName, const std::vector<bool>& someValues);  // up to 512
BinaryLevelProperty MakeProperty(std::string aName, const std::vector<int>& someValues);   // up to 128
BinaryLevelProperty MakeProperty(std::string aName, const std::vector<float>& someValues); // up to 128
BinaryLevelProperty MakeProperty(std::string aName,
                                 const std::vector<std::string>& someTexts); // up to 8, 63 bytes each
BinaryLevelProperty MakeProperty(std::string aName,
                                 const std::vector<CommonUtilities::Vector2<float>>& someValues); // up to 64
BinaryLevelProperty MakeProperty(std::string aName,
                                 const std::vector<CommonUtilities::Vector3<float>>& someValues); // up to 42

// Appends an entity and returns its index, for the Entity fields of the other records.
std::uint32_t AddEntity(BinaryLevelFileContents& aContents, std::string aName,
                        const CommonUtilities::Matrix4x4<float>& aWorldMatrix, std::vector<std::string> someTags = {},
                        std::vector<std::string> someActorTags = {}, std::uint8_t aBodyType = 0);

// Header and contents, as a level file holds them.
std::string WriteLevelFile(const BinaryLevelFileContents& aContents);
} // namespace LevelFileBuilder
