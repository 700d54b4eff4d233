#pragma once
// The level compiler's working state, shared by its phases: each phase's members are defined in
// the file named beside its group below, the driver and the output in LevelCompiler.cpp.

#include "GameNames.h"
#include "JsonSourceError.h"
#include "LevelCompiler.h"

#include "assets/JsonKeys.h"
#include "assets/JsonReader.h"
#include "assets/LevelFileBuilder.h"
#include "assets/NavMeshBuilder.h"
#include "assets/UnknownKeys.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string_view>
#include <tuple>

namespace LevelCompiler
{
using GameNames::GameFactoryFacts;
using GameNames::GameFactoryIds;
using GameNames::GameSceneNames;
using Matrix = CommonUtilities::Matrix4x4<float>;
using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;
using Json = rapidjson::Value;

constexpr float GeometryCell = 4000.0f; // cm: blocks merge per style within one such square
constexpr float UVRepeat = 200.0f;      // cm of world per texture repeat
constexpr float NavCell = 50.0f;        // cm
constexpr float NavClearance = 600.0f;  // cm: a watcher's height
constexpr int NavErosionCells = 2;      // 100 cm: a watcher's radius
constexpr std::size_t MaxObjects = 2000;
constexpr std::size_t MaxNavTriangles = 20000;
constexpr int MaxShadowedLights = 4;
// Every block corner, repeated copy and object lies within this many centimetres of the origin on
// each axis (10 km): far beyond any level, and small enough that 50 cm cell numbers fit an int.
constexpr float WorldBound = 1000000.0f;
constexpr const char* OutsideText = "(every coordinate within 1000000 cm, 10 km, of the origin)";
// The 50 cm cells on the nav blocks' tops, counted before any is made: the shipped levels hold
// about 10,000, and a nav mesh of MaxNavTriangles has half as many cells.
constexpr std::int64_t MaxNavCells = 100000;
// Arrays and objects within each other: a level source needs 7, and nothing walks a deeper one.
constexpr std::size_t MaxSourceDepth = 16;

// Materials the renderer makes itself, with no file.
constexpr const char* RendererMaterials[] = {"M_DeferredDefault", "M_ForwardDefault", "M_NoMaterial"};

struct Block
{
    std::string myStyle;
    Vector3f myMin;
    Vector3f myMax;
    Vector3f myRotation; // pitch, yaw, roll in degrees
    bool myNav = true;
    int mySource = 0; // index in the source's "Blocks", for messages

    bool IsRotated() const { return myRotation.x != 0.0f || myRotation.y != 0.0f || myRotation.z != 0.0f; }
};

struct NavTop
{
    int myColumn;
    int myRow;
    float myHeight;
};

class Compiler
{
public:
    Compiler(const std::filesystem::path& aPath, const Options& someOptions, CompiledLevel& aResult)
        : myPath(aPath), myOptions(someOptions), myResult(aResult)
    {
    }
    void Run(std::string_view someText);

private:
    struct ColliderSource
    {
        int myKind = 0; // 1 box, 2 sphere, 3 capsule
        Vector3f myAt;
        Vector3f myRotation;
        Vector3f myHalfExtents;
        float myRadius = 0.0f;
        float myHalfHeight = 0.0f;
    };
    // A 50 cm cell of a walkable top: its corners' heights in hundredths of a centimetre (x-z order
    // (0,0), (1,0), (1,1), (0,1)), the one at its centre, and the block it lies on.
    struct NavCellTop
    {
        int myColumn = 0;
        int myRow = 0;
        std::array<std::int64_t, 4> myCorners{};
        std::int64_t myCentre = 0;
        std::size_t myBlock = 0;
    };

    // ---- Reading the source: faults' places, keys, numbers, members; materials, styles, blocks (ReadSource.cpp)
    // One line "<file>:<line>:<column>: <object>: <fault>" and the source line with a caret under
    // the place (PlaceOf), or "<file>: <fault>" before the source parsed.
    void Fail(const std::string& anObject, const std::string& aFault);
    // The same line at aPlace, a string or member name of the source.
    void Fail(const Json& aPlace, const std::string& anObject, const std::string& aFault);
    // A line of that form among the notes, which fail nothing.
    void Note(const Json& aPlace, const std::string& anObject, const std::string& aText);
    // Where a fault stands in the source: within what anObject names ("object \"Lamp\"", "block 3",
    // "material \"MI_Red\"", "style \"Stone\"", "route step 2", or "" for the level), the first text
    // the fault quotes that the source holds there as a string or a member name; else the object's
    // name, or its first member.
    std::optional<std::size_t> PlaceOf(const std::string& anObject, const std::string& aFault) const;
    bool ReadVector(const Json& aValue, Vector3f& outVector);
    // An optional [x, y, z] member; a malformed one is a fault.
    Vector3f OptionalVector(const Json& anOwner, const char* aMember, const std::string& anObject,
                            Vector3f aDefault = {});
    std::string OptionalString(const Json& anOwner, const char* aMember, const std::string& anObject);
    std::vector<std::string> OptionalStrings(const Json& anOwner, const char* aMember, const std::string& anObject);
    static Matrix Rotation(const Vector3f& aPitchYawRoll);
    static Matrix Place(const Vector3f& anAt, const Vector3f& aRotation);
    void ReadMaterials(const Json& aDocument);
    bool KnownMaterial(const std::string& aName) const;
    // Stems by extension of every file under Assets, looked up by name as the registry does.
    void ScanAssets();
    void ReadStyles(const Json& aDocument);
    void ReadBlocks(const Json& aDocument);
    // What the reading of a source looks up, and the route's steps as the play-through reads them.
    static const JsonKeys& SourceKeys();
    // Every member name of the source is one its readers look up; false after naming, where it
    // stands, each that is not, with the nearest known name.
    bool CheckKeys(const rapidjson::Document& aDocument, std::string_view someText,
                   const JsonWrapper::Positions& somePositions);
    // "block 3", "object \"Lamp\"", "material \"MI_Red\"", "style \"Stone\"" or "route step 2" for the
    // path's first two steps, then the rest of the path.
    static std::string WhereInSource(const rapidjson::Document& aDocument,
                                     const std::vector<UnknownKeys::Step>& aWhere);
    // Every number of the source is finite as the float the level stores; false after naming
    // each that is not.
    bool CheckFiniteNumbers(const Json& aValue, const std::string& anObject, const std::string& aPath);
    // Whether every coordinate lies within the world bound.
    static bool InsideWorld(const Vector3f& aPoint);
    static std::string Text(const Vector3f& aPoint);
    static std::string Text(float aNumber);

    // ---- Reading the objects: placement, factory, tags, colliders, graphs, lights (ReadObjects.cpp)
    void ReadObjects(const Json& aDocument);
    // {"Box": [hx, hy, hz]} | {"Sphere": r} | {"Capsule": [r, half height]}, each with optional
    // "At" and "Rotation" relative to the object.
    void ReadColliders(const Json& anObject, const char* aMember, std::uint32_t anEntity, const std::string& aName);
    // The value's type follows its literal: true/false, a whole number, a number with a point, a
    // string, two or three numbers, or an array of any of those.
    bool MakeVar(const std::string& aName, const Json& aValue, BinaryLevelProperty& outProperty);
    void ReadGraphs(const Json& someGraphs, std::uint32_t anEntity, const std::string& aName);
    // {"Kind": "Directional" | "Point" | "Spot", "Color", "Intensity", "Range", "Inner", "Outer",
    // "Shadows"}; the light sits at the object, pointing along its forward axis.
    void ReadLight(const Json& aLight, std::uint32_t anEntity, const std::string& aName);
    // A collider of half extents aHalf (its box, or the cube round a sphere or capsule), placed at
    // aLocal on the entity: true, after naming it, when it reaches outside the world.
    bool ColliderReachesOut(std::uint32_t anEntity, const Matrix& aLocal, const Vector3f& aHalf,
                            const std::string& anObject, const std::string& aCollider);

    // ---- Checking the source: names that must resolve, the level's objects and places (CheckSource.cpp)
    // The variable type a property's value sets (population sets a variable only of that type).
    static std::string VariableTypeOf(const BinaryLevelProperty& aProperty);
    // The graph's readable source declares each variable a level sets, of the value's type.
    // Graphs made without a source in Assets/Graphs are not checked here.
    void CheckGraphVariables(const BinaryLevelPropertyGroup& aGroup);
    bool Known(const std::string& anExtension, const std::string& aStem) const;
    // Names a source gives that must resolve to files, checked only with an assets folder.
    void ResolveNames();
    // With anEntity, only that object's own tags are checked beside the checks across objects.
    void CheckLevel(std::optional<std::size_t> anEntity = std::nullopt);
    // Whether aPoint lies within one of the entity's box colliders.
    bool InsideBoxes(std::uint32_t anEntity, const Vector3f& aPoint) const;
    // Taking the final pickup sets the player down on the ground found straight below the point
    // 100 cm ahead of it, within 500 cm, among layer-1 shapes that are no triggers: the level's
    // blocks. A ray that starts on a top finds nothing, so the top must lie below that point.
    // Without it the player would stay at the height it touched the pickup.
    void CheckFinalPickupGround();
    // A checkpoint stands on a block's top, and not in a hazard.
    void CheckCheckpointPlaces(const std::map<int, const BinaryLevelEntity*>& someCheckpoints);
    // Each watcher: a unique enemy index, none or two or more targets of distinct queue indices, each
    // inside a nav triangle, all of one island.
    void CheckWatchers();

    // ---- Checking the actor tags through the factories' own readings (CheckTags.cpp)
    // "; did you mean "X"?" for the nearest of the names, or nothing when none is near.
    static std::string DidYouMean(std::string_view aName, const std::vector<std::string_view>& someNames);
    // The stems of the assets' files of the extension that begin with aPrefix and end with aSuffix,
    // less the suffix.
    std::vector<std::string_view> AssetStems(const std::string& anExtension, std::string_view aPrefix = {},
                                             std::string_view aSuffix = {}) const;
    std::vector<std::string_view> GraphNames() const;
    std::vector<std::string_view> MaterialNames() const;
    static std::vector<std::string_view> Tags(const std::vector<std::string>& someTags);
    // Every tag check of one object, by its factory's reading.
    void CheckTags(std::size_t anEntity);
    // A tag of the object's "Tags" its factory would misread among "ActorTags" gets a note; one of
    // its own words waits for AdviseOnObjectTags, which knows the whole level.
    void CheckObjectTags(const std::string& aFactory, const Json& anObject, std::uint32_t anEntity,
                         const std::string& aName);
    // Each of the factories' own words under "Tags" refused, with advice tried on the level: moved
    // to the end of "ActorTags", it belongs there when the level's checks find nothing more; else the
    // line says what they would find there, and to remove it.
    void AdviseOnObjectTags();
    // The faults CheckLevel finds as "<object>: <fault>", without places, leaving the result as it
    // was: of the object's own tags and across objects, all a change of its "ActorTags" can alter.
    std::vector<std::string> LevelFaults(std::size_t anEntity);
    // A name aValue (a part of aTag) given with a blank at an end, or none at all: false after
    // saying so. The game looks a name up as the tag gives it, blanks and all.
    bool WrittenName(const std::string& anObject, std::string_view aTag, std::string_view aValue, const char* aWhat);
    // aTag, of the kind aKept is, which the factory reads in aKept's place.
    void PassedOver(const std::string& anObject, const std::string& aFactory, std::string_view aTag,
                    std::string_view aKept, std::string_view aKind, bool aKeepsFirst);
    // Tags the factory does not read, each refused: with the nearest it reads (a misspelling, and
    // then true), else with the factories that read it.
    bool CheckUnreadTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                         const std::string& aName, std::vector<std::string_view> someReadTags = {});
    // Numeric actor tags read as the game's factories read them, within their range; one kept of each.
    void CheckTagValues(const std::string& aFactory, std::span<const std::string_view> someTags,
                        const std::string& aName);
    // The index the factories read from "<prefix>N" tags: the last that converts, with that tag;
    // none without.
    struct Index
    {
        int myValue;
        std::string myTag;
    };
    static std::optional<Index> IndexTag(const std::vector<std::string>& someTags, const std::string& aPrefix);
    // "Skill" tags name a skill the factory knows, and one is given.
    void CheckSkillTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                        const std::string& aName);
    // "Script" tags are well formed and, with an assets folder, name a graph of the assets.
    void CheckScriptTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                         const std::string& aName);
    bool KnownGraph(const std::string& aName) const;
    // "Key: value" tags: keys the factory reads, values of the kind each key takes (with an assets
    // folder, assets of the assets), and the keys it needs.
    void CheckKeyTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                      const std::string& aName);
    // The joints of the clip tagged aClipTag against the skeleton of aModel.
    void CheckClipJoints(const std::string& aModel, const std::string& aClipTag, const std::string& aClip,
                         const std::string& aName);
    // A particle system's emitters, a level exit's scene, an event trigger's event.
    void CheckEmitterTags(std::span<const std::string_view> someTags, const std::string& aName);
    void CheckExitTags(std::span<const std::string_view> someTags, const std::string& aName);
    void CheckEventTriggerTags(std::span<const std::string_view> someTags, const std::string& aName);
    // An audio trigger's line and an audio source's event, each a sound of the bank.
    void CheckSoundTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                        const std::string& aName);
    bool KnownSound(const std::string& anObject, std::string_view aTag, std::string_view aName);
    // A swinging axe's angle and period, both given and not zero.
    void CheckSwingTags(std::span<const std::string_view> someTags, const std::string& aName);
    // The index the spawn point or checkpoint reads; none after saying why.
    std::optional<int> CheckpointIndexOf(const std::string& aFactory, std::span<const std::string_view> someTags,
                                         const std::string& aName);
    // Each audio trigger's "TriggerIndex_" is some audio source's, and each source's some trigger's.
    void CheckAudioPairs();
    // ---- Building the geometry: merged block models and the catch floor (BuildGeometry.cpp)
    // The eight corners of a block in world space, and its world matrix (centre and rotation).
    static Matrix BlockMatrix(const Block& aBlock);
    static Vector3f Transform(const Matrix& aMatrix, const Vector3f& aPoint);
    static Vector3f TransformDirection(const Matrix& aMatrix, const Vector3f& aDirection);
    void BuildGeometry();
    static void AddBox(BinaryMeshFileContents& aMesh, std::vector<std::uint32_t> (&someSlots)[2], const Matrix& aMatrix,
                       const Vector3f& aHalf);
    static void Bound(BinaryMeshFileContents& aMesh);
    void BuildCatch(const rapidjson::Document& aDocument);
    static void WorldBox(const Block& aBlock, Vector3f& outLow, Vector3f& outHigh);

    // ---- Building the nav mesh from the blocks' walkable tops (BuildNavMesh.cpp)
    static std::int64_t HeightKey(float aHeight);
    // The cells wholly on the block's walkable top: a level top, or the face of a turned block that
    // looks most upward when it is no steeper than the player may walk (45 degrees).
    void AddTopCells(std::size_t aBlock, std::vector<NavCellTop>& someCells) const;
    void BuildNavMesh();
    // The nav triangle whose inside (not an edge) holds aPoint seen from above, within a step of
    // its height; -1 when none does.
    int NavIslandAt(const Vector3f& aPoint) const;

    // ---- Checking the route: jumps, ways and the lights near it (CheckRoute.cpp)
    // The route's jumps ({"Step": "Jump" | "PlungeJump", "From", "To", "Kicks", "Grab"}) within
    // what the player's settings allow, with margin: the rise within 0.8 of the apex (a grab adds
    // the ledge probe's height), the gap within 0.6 of the walk speed over the air time plus 0.6
    // of the airborne speed over each kick's rise and fall. Other steps are the play-through's.
    void CheckRoute(const Json& aRoute);
    // Where the vertical line through (x, z) runs inside the block, from outLow up to outHigh. A
    // point on a level block's side counts as inside when anInclusive is set, else as outside.
    static bool VerticalSpan(const Block& aBlock, float anX, float aZ, bool anInclusive, float& outLow, float& outHigh);
    // The highest block top through (x, z) between aLow and aHigh: the floor there, or -1.
    int FloorAt(float anX, float aZ, float aLow, float aHigh, float& outHeight) const;
    // Ways the route walks ("Go" and "Slide" from where the step before ended; the first from the
    // player) are at least 250 cm wide and, outside tunnels, 400 cm high, so the camera can orbit.
    // A tunnel is what a "Slide" step passes. Checked every 25 cm on block floors (a platform's ride
    // is not a way), not within 50 cm of a floor's end; a place where the route cuts through a
    // wall's corner is left to the player's capsule, which slides along it.
    void CheckWays(const Json& aRoute);
    void CheckWay(rapidjson::SizeType aStep, const std::string& aKind, const Vector3f& aFrom, const Vector3f& aTo);
    // At most eight point and spot lights within 100 m of the route's points: the deferred pass
    // draws eight lights a batch.
    void CheckLightsNearRoute(const Json& aRoute);

    // Driver (LevelCompiler.cpp)
    void Compile(std::string_view someText);

    // A factory's own word under an object's "Tags", with the object's entity.
    struct WordUnderTags
    {
        const Json* myTag;
        std::string_view myText;
        std::uint32_t myEntity;
        std::string myFactory;
        std::string myName;
    };

    std::filesystem::path myPath;
    const Options& myOptions;
    CompiledLevel& myResult;
    std::map<std::string, std::set<std::string>> myAssets; // extension -> stems
    std::map<std::string, std::filesystem::path> myModelPaths;
    std::map<std::string, std::filesystem::path> myAnimationPaths;
    std::set<std::string> myLines;
    bool myLinesRead = true;        // false when Audio/Lines.json does not parse
    std::set<std::string> mySounds; // the bank's "event:/Custom/" events, by the name after it
    std::map<std::string, std::map<std::string, std::string>> myGraphVariables; // graph -> variable -> type
    std::map<std::string, std::pair<std::string, std::string>> myStyles;        // top, side material
    std::vector<Block> myBlocks;
    std::vector<std::string> myFactories; // per entity, empty for plain objects
    std::vector<WordUnderTags> myWordsUnderTags;
    // Set while LevelFaults runs: Fail adds the fault here, unplaced.
    std::vector<std::string>* myCapturedFaults = nullptr;
    int myShadowedLights = 0;
    // The source while it compiles, for the places of its faults.
    std::string_view mySourceText;
    const rapidjson::Document* mySource = nullptr;
    JsonWrapper::Positions myPositions;
};
} // namespace LevelCompiler
