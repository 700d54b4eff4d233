#pragma once
// The records of a level file (".bl"): a FileHeader "LEVEL" "0.6.0", then one
// BinaryLevelFileContents. Every record below names its entity by its index in Entities.

#include "assets/BinaryAssetFile.h"
#include "assets/KqMathTypes.h"
#include "assets/KqSerialize.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

struct BinaryLevelEntity
{
    CommonUtilities::Matrix4x4<float> WorldMatrix;
    std::string Name;
    // Physics body of an object built without a factory: 0 none, 1 static, 2 kinematic, 3 simulated.
    std::uint8_t BodyType = 0;
    std::vector<std::string> Tags;      // "key:value", kept by the game object
    std::vector<std::string> ActorTags; // handed to the factory; "Factory: <id>" picks it

    KQSERIALIZE_FIELDS(BinaryLevelEntity, KQ_FIELD(WorldMatrix), KQ_FIELD(Name), KQ_FIELD(BodyType), KQ_FIELD(Tags),
                       KQ_FIELD(ActorTags))
};

// Count value that marks a single value rather than an array.
inline constexpr std::int32_t BinaryLevelPropertySingle = std::numeric_limits<std::int32_t>::max();
// Bytes of a property's value area.
inline constexpr std::size_t BinaryLevelPropertyValueSize = 512;
// Bytes of one text slot in a text array.
inline constexpr std::size_t BinaryLevelPropertyTextSlot = 64;

// Element type codes of a property.
enum class BinaryLevelPropertyType : std::uint32_t
{
    Bool = 1,    // one byte each
    Int = 2,     // int32
    Float = 3,   // float
    Text = 4,    // zero-terminated; arrays use one 64-byte slot per text
    Vector2 = 5, // 2 floats
    Vector3 = 6, // 3 floats
};

struct BinaryLevelProperty
{
    std::string Name; // "Exec_..." names are flagged
    std::int32_t Count = BinaryLevelPropertySingle;
    std::uint32_t Type = 0;
    std::array<char, BinaryLevelPropertyValueSize> Value{};

    KQSERIALIZE_FIELDS(BinaryLevelProperty, KQ_FIELD(Name), KQ_FIELD(Count), KQ_FIELD(Type), KQ_FIELD(Value))
};

// One script graph attached to an entity, with overrides of its variables.
struct BinaryLevelPropertyGroup
{
    std::uint32_t Entity = 0;
    std::string GraphName;
    std::vector<BinaryLevelProperty> Properties;

    KQSERIALIZE_FIELDS(BinaryLevelPropertyGroup, KQ_FIELD(Entity), KQ_FIELD(GraphName), KQ_FIELD(Properties))
};

struct BinaryLevelMesh
{
    std::uint32_t Entity = 0;
    CommonUtilities::Matrix4x4<float> LocalMatrix;
    std::string ModelName;
    // One per material slot of the model: a key of the level's Materials, or a material asset name.
    std::vector<std::string> Materials;

    KQSERIALIZE_FIELDS(BinaryLevelMesh, KQ_FIELD(Entity), KQ_FIELD(LocalMatrix), KQ_FIELD(ModelName),
                       KQ_FIELD(Materials))
};

// Lights: colours are linear red, green, blue; angles in degrees; ranges in centimetres.
struct BinaryLevelDirectionalLight
{
    std::uint32_t Entity = 0;
    CommonUtilities::Matrix4x4<float> LocalMatrix;
    CommonUtilities::Vector3<float> Color;
    float Intensity = 0.0f;
    std::uint8_t CastShadows = 0;

    KQSERIALIZE_FIELDS(BinaryLevelDirectionalLight, KQ_FIELD(Entity), KQ_FIELD(LocalMatrix), KQ_FIELD(Color),
                       KQ_FIELD(Intensity), KQ_FIELD(CastShadows))
};

struct BinaryLevelPointLight
{
    std::uint32_t Entity = 0;
    CommonUtilities::Matrix4x4<float> LocalMatrix;
    CommonUtilities::Vector3<float> Color;
    float Intensity = 0.0f;
    float Spare = 0.0f; // carried along, read by nothing
    float Range = 0.0f;
    std::uint8_t CastShadows = 0;

    KQSERIALIZE_FIELDS(BinaryLevelPointLight, KQ_FIELD(Entity), KQ_FIELD(LocalMatrix), KQ_FIELD(Color),
                       KQ_FIELD(Intensity), KQ_FIELD(Spare), KQ_FIELD(Range), KQ_FIELD(CastShadows))
};

struct BinaryLevelSpotLight
{
    std::uint32_t Entity = 0;
    CommonUtilities::Matrix4x4<float> LocalMatrix;
    CommonUtilities::Vector3<float> Color;
    float Intensity = 0.0f;
    float Spare = 0.0f;
    float Range = 0.0f;
    float InnerAngle = 0.0f;
    float OuterAngle = 0.0f;
    std::uint8_t CastShadows = 0;

    KQSERIALIZE_FIELDS(BinaryLevelSpotLight, KQ_FIELD(Entity), KQ_FIELD(LocalMatrix), KQ_FIELD(Color),
                       KQ_FIELD(Intensity), KQ_FIELD(Spare), KQ_FIELD(Range), KQ_FIELD(InnerAngle),
                       KQ_FIELD(OuterAngle), KQ_FIELD(CastShadows))
};

// Colliders: sizes in centimetres.
struct BinaryLevelBox
{
    std::uint32_t Entity = 0;
    CommonUtilities::Matrix4x4<float> LocalMatrix;
    CommonUtilities::Vector3<float> HalfExtents;

    KQSERIALIZE_FIELDS(BinaryLevelBox, KQ_FIELD(Entity), KQ_FIELD(LocalMatrix), KQ_FIELD(HalfExtents))
};

struct BinaryLevelSphere
{
    std::uint32_t Entity = 0;
    CommonUtilities::Matrix4x4<float> LocalMatrix;
    float Radius = 0.0f;

    KQSERIALIZE_FIELDS(BinaryLevelSphere, KQ_FIELD(Entity), KQ_FIELD(LocalMatrix), KQ_FIELD(Radius))
};

struct BinaryLevelCapsule
{
    std::uint32_t Entity = 0;
    CommonUtilities::Matrix4x4<float> LocalMatrix;
    float Radius = 0.0f;
    float HalfHeight = 0.0f;

    KQSERIALIZE_FIELDS(BinaryLevelCapsule, KQ_FIELD(Entity), KQ_FIELD(LocalMatrix), KQ_FIELD(Radius),
                       KQ_FIELD(HalfHeight))
};

// A material instance. A parameter whose first component is +infinity is unset: the master's
// value stays.
struct BinaryLevelMaterial
{
    static constexpr float Unset = std::numeric_limits<float>::infinity();

    std::string MasterMaterial;
    std::string AlbedoTexture;
    std::string NormalTexture;
    std::string MaterialTexture;
    std::string EffectsTexture;
    CommonUtilities::Vector4<float> Tint{Unset, 0.0f, 0.0f, 0.0f};
    CommonUtilities::Vector3<float> EmissionTint{Unset, 0.0f, 0.0f};
    float EmissionStrength = Unset;

    KQSERIALIZE_FIELDS(BinaryLevelMaterial, KQ_FIELD(MasterMaterial), KQ_FIELD(AlbedoTexture), KQ_FIELD(NormalTexture),
                       KQ_FIELD(MaterialTexture), KQ_FIELD(EffectsTexture), KQ_FIELD(Tint), KQ_FIELD(EmissionTint),
                       KQ_FIELD(EmissionStrength))
};

struct BinaryLevelFileContents
{
    std::vector<BinaryFileLogEntry> Log;
    std::vector<BinaryLevelEntity> Entities;
    std::vector<BinaryLevelPropertyGroup> PropertyGroups;
    std::vector<BinaryLevelMesh> StaticMeshes;
    std::vector<BinaryLevelMesh> AnimatedMeshes;
    std::vector<BinaryLevelDirectionalLight> DirectionalLights;
    std::vector<BinaryLevelPointLight> PointLights;
    std::vector<BinaryLevelSpotLight> SpotLights;
    std::vector<BinaryLevelBox> Boxes;
    std::vector<BinaryLevelSphere> Spheres;
    std::vector<BinaryLevelCapsule> Capsules;
    // Keyed by material-instance name; ordered so that a written file does not depend on hashing.
    std::map<std::string, BinaryLevelMaterial> Materials;

    KQSERIALIZE_FIELDS(BinaryLevelFileContents, KQ_FIELD(Log), KQ_FIELD(Entities), KQ_FIELD(PropertyGroups),
                       KQ_FIELD(StaticMeshes), KQ_FIELD(AnimatedMeshes), KQ_FIELD(DirectionalLights),
                       KQ_FIELD(PointLights), KQ_FIELD(SpotLights), KQ_FIELD(Boxes), KQ_FIELD(Spheres),
                       KQ_FIELD(Capsules), KQ_FIELD(Materials))
};
