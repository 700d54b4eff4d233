/*
 * Reads a "PES_" particle emitter json file into the asset's public fields and declares the same
 * file's schema for a build check. Load works in a fixed order: Name, a Version equal to
 * CurrentVersion, MaterialName, Type with the count that type needs, then eight required start
 * values. Next come five optional attribute groups, each taken from its curve array when present
 * and otherwise from its constant start values, and last the bounding sphere and gravity, which
 * are only logged when missing. ReadParticleValue turns a number or a random-range object into a
 * ParticleValue for both Load and the schema rules, which check ranges, counts and curve times
 * that the key table alone cannot.
 */
#include "graphics/assets/ParticleEmitterAsset.h"

#include "assets/JsonKeys.h"
#include "assets/JsonReader.h"
#include "foundation/LogCategories.h"
#include "foundation/StringHash.h"
#include "graphics/particles/ParticleCurve.h"
#include "graphics/particles/ParticleEmitter.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using CommonUtilities::Vector2;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using Logger::LogLevel;

namespace
{
using JsonWrapper::FindMember;

// Load rejects any other value, and DeclaredKeys pins "Version" to the range 2 to 2, so the two
// must change together.
constexpr int CurrentVersion = 2;
// Type is chosen by the hash of its text. The static_asserts below bind each constant to the name
// it stands for, so a change to the hash or to the names fails the build.
constexpr std::uint32_t BurstId = 0x7add78a9;
constexpr std::uint32_t ContinuousId = 0xa6c6525f;
static_assert(CommonUtilities::TStringHash<char>("Burst").myHash == BurstId);
static_assert(CommonUtilities::TStringHash<char>("Continuous").myHash == ContinuousId);

// A float member of an object; 0 when the member is missing or not a number.
float NumberOr0(const rapidjson::Value& anObject, const char* aMember)
{
    const rapidjson::Value* value = FindMember(anObject, aMember);
    return value && value->IsNumber() ? static_cast<float>(value->GetDouble()) : 0.0f;
}

// The key values of each curve, as the elements of its json array give them. A member that is
// missing or not of its kind counts as 0.
Vector4<float> ReadColorKey(const rapidjson::Value& anElement)
{
    // Only "Color" is looked at. An element without it gives the zero vector, alpha included.
    const rapidjson::Value* color = FindMember(anElement, "Color");
    if (!color)
        return {};
    return {NumberOr0(*color, "R"), NumberOr0(*color, "G"), NumberOr0(*color, "B"), NumberOr0(*color, "A")};
}

// "Dir" is used when it is an object. Otherwise "VelocityDir" is used, so a "Dir" that is not an
// object does not block the fallback. With neither, the direction is zero.
Vector3<float> ReadDirectionKey(const rapidjson::Value& anElement)
{
    const rapidjson::Value* direction = FindMember(anElement, "Dir");
    if (!direction || !direction->IsObject())
        direction = FindMember(anElement, "VelocityDir");
    if (!direction)
        return {};
    return {NumberOr0(*direction, "X"), NumberOr0(*direction, "Y"), NumberOr0(*direction, "Z")};
}

// A numeric "Speed" wins. Otherwise "VelocitySpeed" is read through NumberOr0, which gives 0 when
// both are absent.
float ReadSpeedKey(const rapidjson::Value& anElement)
{
    const rapidjson::Value* speed = FindMember(anElement, "Speed");
    if (speed && speed->IsNumber())
        return static_cast<float>(speed->GetDouble());
    return NumberOr0(anElement, "VelocitySpeed");
}

Vector2<float> ReadSizeKey(const rapidjson::Value& anElement)
{
    const rapidjson::Value* size = FindMember(anElement, "Size");
    if (!size)
        return {};
    return {NumberOr0(*size, "X"), NumberOr0(*size, "Y")};
}

float ReadAngleKey(const rapidjson::Value& anElement)
{
    return NumberOr0(anElement, "AngleRad");
}

// Reads one required start value at aKeyPath into aOut; false after the warning.
bool ReadRequiredValue(const JsonWrapper::Reader& aReader, std::string_view aKeyPath, const std::string& aFile,
                       ParticleValue& aOut)
{
    const rapidjson::Value* value = nullptr;
    // The two warnings tell a missing member apart from one that is present but unreadable. For a
    // bad range object, ReadParticleValue may already have logged a warning of its own.
    if (!aReader.FindValue(aKeyPath, value))
    {
        LogAssetManager.Log(
            LogLevel::Warning,
            "Failed to get required field '{}' in Particle Emitter json-file at '{}'.\nIs it missing or "
            "was it misspelled?",
            aKeyPath, aFile);
        return false;
    }
    if (!ParticleEmitterAsset::ReadParticleValue(*value, aOut))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Failed to get required field '{}' in Particle Emitter json-file at '{}'\nIt was found but "
                            "could not be parsed!",
                            aKeyPath, aFile);
        return false;
    }
    return true;
}

// One optional attribute group: its curve array, else its constant start values, else nothing.
template <typename T, std::size_t N>
struct OptionalGroup
{
    // Path of the curve array, also quoted in warnings.
    const char* myCurveKey;
    // The asset's curve, filled in place by AddCurveKey.
    ParticleCurve<T>& myCurve;
    // Set to true when the curve is read and to false when the constants are; left untouched when
    // the file has neither.
    bool& myUseCurve;
    // Turns one curve element into its key value.
    T (*myReadKey)(const rapidjson::Value&);
    // The member whose presence selects the constant branch.
    const char* myConstantKey;
    // Paths of the constant's parts, each with the ParticleValue it fills. N runs from 4 for
    // colour down to 1 for speed and angle.
    std::array<std::pair<const char*, ParticleValue*>, N> myConstants;
};

// False when the load must stop (after its warning).
template <typename T, std::size_t N>
bool ReadGroup(const JsonWrapper::Reader& aReader, const std::string& aFile, const OptionalGroup<T, N>& aGroup)
{
    const rapidjson::Value* curve = nullptr;
    // A present curve wins, and the constants are then not read at all.
    if (aReader.FindValue(aGroup.myCurveKey, curve))
    {
        // A curve of the wrong kind fails the whole load, unlike a bad element inside an array.
        if (!curve->IsArray())
        {
            LogAssetManager.Log(LogLevel::Warning,
                                "Field '{}' in Particle Emitter json-file at path '{}' is not an array "
                                "of curve keys!",
                                aGroup.myCurveKey, aFile);
            return false;
        }
        // Reading stops at the first element with a bad time and keeps the keys already added.
        // Example: times 0, 0.5, 1.2 and 0.8 add keys at 0 and 0.5 only, and the curve is still
        // used.
        for (const rapidjson::Value& element : curve->GetArray())
        {
            // An element that is not an object has no "Time" either.
            const rapidjson::Value* time = FindMember(element, "Time");
            if (!time || !time->IsNumber())
            {
                // The format is built at run time with the curve's name spliced in, and its {}
                // still receives the file path.
                LogAssetManager.LogRuntime(LogLevel::Warning,
                                           std::string("Failed to get ") + aGroup.myCurveKey +
                                               " 'Time' field in Particle Emitter json-file at path '{}'! Skipping.",
                                           aFile);
                break;
            }
            const float t = static_cast<float>(time->GetDouble());
            // Written as a negation so that NaN, for which both comparisons are false, is refused
            // as well.
            if (!(t >= 0.0f && t <= 1.0f))
            {
                LogAssetManager.LogRuntime(LogLevel::Warning,
                                           std::string("Field 'Time' in ") + aGroup.myCurveKey +
                                               " field was not between '0' and '1' in Particle Emitter json - file at "
                                               "path '{}'! Skipping.",
                                           aFile);
                break;
            }
            AddCurveKey(aGroup.myCurve, t, aGroup.myReadKey(element));
        }
        aGroup.myUseCurve = true;
        return true;
    }

    // When neither member is present, the group keeps its previous values and the function returns
    // true.
    if (aReader.HasValue(aGroup.myConstantKey))
    {
        for (const auto& [path, value] : aGroup.myConstants)
        {
            // Once the constant member exists, each of its parts is required, and a missing part
            // fails the load.
            if (!ReadRequiredValue(aReader, path, aFile, *value))
                return false;
        }
        aGroup.myUseCurve = false;
    }
    return true;
}
} // namespace

ParticleEmitterAsset::~ParticleEmitterAsset() = default;

bool ParticleEmitterAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "PES_");
}

// A number gives a constant. An object is tried first as a float range and then as an integer
// range, so a float pair written as the integers 1 and 3 still reads as floats. Integer bounds
// must be exact integers, so 1.5 fails that branch. Any other value returns false; only an object
// gets a warning.
bool ParticleEmitterAsset::ReadParticleValue(const rapidjson::Value& aValue, ParticleValue& aOut)
{
    if (aValue.IsNumber())
    {
        aOut = ParticleValue(static_cast<float>(aValue.GetDouble()));
        return true;
    }
    if (!aValue.IsObject())
        return false;

    const rapidjson::Value* floatMin = FindMember(aValue, "RandomFloatMin");
    const rapidjson::Value* floatMax = FindMember(aValue, "RandomFloatMax");
    // Both float bounds must be present and numeric; a single one falls through to the integer
    // pair.
    if (floatMin && floatMax && floatMin->IsNumber() && floatMax->IsNumber())
    {
        aOut = ParticleValue(static_cast<float>(floatMin->GetDouble()), static_cast<float>(floatMax->GetDouble()));
        return true;
    }
    const rapidjson::Value* intMin = FindMember(aValue, "RandomIntMin");
    const rapidjson::Value* intMax = FindMember(aValue, "RandomIntMax");
    if (intMin && intMax && intMin->IsInt() && intMax->IsInt())
    {
        aOut = ParticleValue(intMin->GetInt(), intMax->GetInt());
        return true;
    }
    // Reached only for an object holding neither complete pair.
    LogAssetManager.Log(LogLevel::Warning,
                        "Failed to get a field in Particle Emitter json-file. Reason: Was not a number or an Object! I "
                        "assume \t\t\t\t\t\tyou meant to write RandomFloatMin/RandomFloatMax or similar but something "
                        "went wrong. Please verify spelling and syntax! \t\t\t\t\t\tNote that for RandomIntMin/Max you "
                        "absolutely can not use decimal values! Only Integer values!");
    return false;
}

namespace
{
// A random range whose minimum lies above its maximum draws outside what the author meant; one
// bound without the other is no range the loader reads (its warning names no member).
void RangeMinNotAboveMax(const rapidjson::Value& aRange, std::vector<JsonFault>& outFaults)
{
    if (!aRange.IsObject())
        return;
    const auto has = [&](const char* aBound) { return aRange.FindMember(aBound) != aRange.MemberEnd(); };
    // A complete pair of either kind is what ReadParticleValue reads, so single bounds are
    // reported only when neither pair is complete.
    const bool floats = has("RandomFloatMin") && has("RandomFloatMax");
    const bool integers = has("RandomIntMin") && has("RandomIntMax");
    for (const auto& [bound, other] :
         {std::pair("RandomFloatMin", "RandomFloatMax"), std::pair("RandomFloatMax", "RandomFloatMin"),
          std::pair("RandomIntMin", "RandomIntMax"), std::pair("RandomIntMax", "RandomIntMin")})
    {
        // Example: RandomFloatMin beside RandomIntMin and RandomIntMax reports nothing, since the
        // integer range is read. RandomFloatMin alone reports that RandomFloatMax is missing.
        if (!floats && !integers && has(bound) && !has(other))
            outFaults.push_back(
                {&aRange.FindMember(bound)->name, "\"" + std::string(bound) + "\" has no \"" + other + "\" beside it"});
    }
    for (const auto& [min, max] :
         {std::pair("RandomFloatMin", "RandomFloatMax"), std::pair("RandomIntMin", "RandomIntMax")})
    {
        const auto low = aRange.FindMember(min);
        const auto high = aRange.FindMember(max);
        // Equal bounds pass. Only a minimum strictly above its maximum is reported, and only when
        // both bounds are numbers.
        if (low == aRange.MemberEnd() || high == aRange.MemberEnd() || !low->value.IsNumber() ||
            !high->value.IsNumber() || low->value.GetDouble() <= high->value.GetDouble())
            continue;
        // snprintf cuts a longer text to fit the 128 bytes, terminator included.
        char text[128];
        std::snprintf(text, sizeof(text), "\"%s\" %g lies above \"%s\" %g", min, low->value.GetDouble(), max,
                      high->value.GetDouble());
        outFaults.push_back({&low->name, text});
    }
}

// The longest life time the loader gives the particles, which the engine sizes a continuous
// emitter by; none where the loader would read none.
std::optional<float> LongestLifeTime(const rapidjson::Value& aLife)
{
    // Mirrors the forms ReadParticleValue accepts, so that it is called only on values it reads
    // and its warning stays out of the check.
    const auto numbers = [&](const char* aMin, const char* aMax, bool anIntegers) {
        const rapidjson::Value* low = FindMember(aLife, aMin);
        const rapidjson::Value* high = FindMember(aLife, aMax);
        return low && high && (anIntegers ? low->IsInt() && high->IsInt() : low->IsNumber() && high->IsNumber());
    };
    ParticleValue life(0.0f);
    if (!aLife.IsNumber() && !numbers("RandomFloatMin", "RandomFloatMax", false) &&
        !numbers("RandomIntMin", "RandomIntMax", true))
        return std::nullopt;
    if (!ParticleEmitterAsset::ReadParticleValue(aLife, life))
        return std::nullopt;
    return life.GetMax();
}

// The count the emitter's type reads, which the loader requires: a burst's "SpawnAmount", a
// continuous emitter's "SpawnRate". A continuous emitter asking for more particles than the engine
// gives one gets none and draws nothing: the fault is at the larger of its rate and its longest
// life time.
void CountOfTheType(const rapidjson::Value& anEmitter, std::vector<JsonFault>& outFaults)
{
    // A missing or non-text Type is left to the key table.
    const rapidjson::Value* type = FindMember(anEmitter, "Type");
    if (!type || !type->IsString())
        return;
    const std::string_view kind(type->GetString(), type->GetStringLength());
    // Any other type name reads no count here; the key table's OneOf reports the name itself.
    const char* read = kind == "Burst" ? "SpawnAmount" : kind == "Continuous" ? "SpawnRate" : nullptr;
    // Only presence is checked here; the member's kind and range are the key table's concern.
    if (read && !FindMember(anEmitter, read))
        outFaults.push_back({type, "a \"" + std::string(kind) + "\" emitter reads \"" + read + "\", which is missing"});
    if (kind != "Continuous")
        return;
    const auto rate = anEmitter.FindMember("SpawnRate");
    const auto life = anEmitter.FindMember("LifeTime");
    // No fault is reported here when either member is missing or SpawnRate is not a number, since
    // the other checks cover those cases.
    if (rate == anEmitter.MemberEnd() || life == anEmitter.MemberEnd() || !rate->value.IsNumber())
        return;
    const std::optional<float> longest = LongestLifeTime(life->value);
    const float spawnRate = static_cast<float>(rate->value.GetDouble());
    if (!longest)
        return;
    const double count = ParticleEmitter::ContinuousParticleCount(spawnRate, *longest);
    // A NaN count fails both comparisons, so it is reported just like a count that is negative or
    // above the limit.
    if (count >= 0.0 && count <= ParticleEmitter::MaxParticleCount)
        return;
    // Every digit of a count a float can hold; a few of a larger one.
    const int precision = count < 1e15 ? 15 : 3;
    // 192 bytes; snprintf truncates a longer message.
    char text[192];
    // Example: a LifeTime of 5 with a SpawnRate of 2 puts the fault on LifeTime, while a SpawnRate
    // of 10 with a LifeTime of 5 puts it on SpawnRate. A tie goes to SpawnRate.
    if (*longest > spawnRate)
    {
        std::snprintf(text, sizeof(text),
                      "\"LifeTime\" of up to %g s at a \"SpawnRate\" of %g asks for %.*g particles; an emitter "
                      "holds at most %.10g",
                      double(*longest), double(spawnRate), precision, count, ParticleEmitter::MaxParticleCount);
        outFaults.push_back({&life->name, text});
    }
    else
    {
        std::snprintf(text, sizeof(text),
                      "\"SpawnRate\" %g over particles living up to %g s asks for %.*g particles; an emitter "
                      "holds at most %.10g",
                      double(spawnRate), double(*longest), precision, count, ParticleEmitter::MaxParticleCount);
        outFaults.push_back({&rate->name, text});
    }
}

// Two keys of a curve at times that give one key: the loader keeps the later key's value alone.
void OneKeyPerTime(const rapidjson::Value& aCurve, std::vector<JsonFault>& outFaults)
{
    if (!aCurve.IsArray())
        return;
    // The keys seen so far, each with the Time member of its first element. A later clash is
    // always reported against that first element.
    std::vector<std::pair<std::uint32_t, rapidjson::Value::ConstMemberIterator>> times;
    // Non-object elements and times that are missing, not numbers or outside 0 to 1 are skipped
    // rather than ending the scan. The element schema reports those, so clashes further on are
    // still found.
    for (rapidjson::SizeType i = 0; i < aCurve.Size(); ++i)
    {
        if (!aCurve[i].IsObject())
            continue;
        const auto time = aCurve[i].FindMember("Time");
        if (time == aCurve[i].MemberEnd() || !time->value.IsNumber())
            continue;
        const float t = static_cast<float>(time->value.GetDouble());
        if (!(t >= 0.0f && t <= 1.0f))
            continue;
        // Times are compared by ParticleCurveKeyOf, so two different times that map to one key
        // clash even though they are not equal.
        const std::uint32_t key = ParticleCurveKeyOf(t);
        const auto earlier =
            std::find_if(times.begin(), times.end(), [&](const auto& anEarlier) { return anEarlier.first == key; });
        if (earlier == times.end())
        {
            times.emplace_back(key, time);
            continue;
        }
        char text[224];
        std::snprintf(text, sizeof(text),
                      "\"Time\" %g is one key with an earlier one (times closer than %g are one key); the curve "
                      "keeps this one's value alone, not the key at %g",
                      time->value.GetDouble(), 1.0 / ParticleCurveKeysPerUnit, earlier->second->value.GetDouble());
        // The fault names this Time and the earlier one; i is the element index of the later key.
        outFaults.push_back({&time->name, text, &earlier->second->name, int(i)});
    }
}

// The names "Type" may take. Load dispatches on their hashes, so they must stay the names behind
// BurstId and ContinuousId.
constexpr std::string_view theEmitterTypes[] = {"Continuous", "Burst"};
} // namespace

// Beside Load and ReadParticleValue, which look these names up and read these values.
const JsonKeys& ParticleEmitterAsset::DeclaredKeys()
{
    // A start value: a number, or a random range of two.
    static constexpr JsonValue ourStart = JsonIs::Number() | JsonIs::Object;
    // Any of the four bounds may appear; their pairing and order are checked by
    // RangeMinNotAboveMax.
    static constexpr JsonKey ourRangeKeys[] = {{"RandomFloatMin", nullptr, JsonIs::Number()},
                                               {"RandomFloatMax", nullptr, JsonIs::Number()},
                                               {"RandomIntMin", nullptr, JsonIs::Integer()},
                                               {"RandomIntMax", nullptr, JsonIs::Integer()}};
    static constexpr JsonKeys ourRange{.myMembers = ourRangeKeys, .myRule = &RangeMinNotAboveMax};
    // A life time in seconds, drawn or not, is not negative.
    static constexpr JsonKey ourLifeRangeKeys[] = {{"RandomFloatMin", nullptr, JsonIs::Number(0.0)},
                                                   {"RandomFloatMax", nullptr, JsonIs::Number(0.0)},
                                                   {"RandomIntMin", nullptr, JsonIs::Integer(0)},
                                                   {"RandomIntMax", nullptr, JsonIs::Integer(0)}};
    // The same pairing and order rule applies to life-time ranges.
    static constexpr JsonKeys ourLifeRange{.myMembers = ourLifeRangeKeys, .myRule = &RangeMinNotAboveMax};
    // The start values of a group are read together: each is required.
    static constexpr JsonKey ourRgbaRangeKeys[] = {
        JsonRequired({"R", &ourRange, ourStart}), JsonRequired({"G", &ourRange, ourStart}),
        JsonRequired({"B", &ourRange, ourStart}), JsonRequired({"A", &ourRange, ourStart})};
    static constexpr JsonKeys ourRgbaRanges{ourRgbaRangeKeys};
    static constexpr JsonKey ourXyzRangeKeys[] = {JsonRequired({"X", &ourRange, ourStart}),
                                                  JsonRequired({"Y", &ourRange, ourStart}),
                                                  JsonRequired({"Z", &ourRange, ourStart})};
    static constexpr JsonKeys ourXyzRanges{ourXyzRangeKeys};
    // The first two of the X, Y and Z ranges, used for Size.
    static constexpr JsonKeys ourXyRanges{std::span(ourXyzRangeKeys, 2)};
    // A colour key's part left out reads as 0: a key without "A" is an invisible particle.
    static constexpr JsonKey ourRgbaKeys[] = {
        JsonRequired({"R", nullptr, JsonIs::Number()}), JsonRequired({"G", nullptr, JsonIs::Number()}),
        JsonRequired({"B", nullptr, JsonIs::Number()}), JsonRequired({"A", nullptr, JsonIs::Number()})};
    static constexpr JsonKeys ourRgba{ourRgbaKeys};
    // Unlike the parts of a colour key, a direction's parts may be left out, and each then reads
    // as 0.
    static constexpr JsonKey ourXyzKeys[] = {
        {"X", nullptr, JsonIs::Number()}, {"Y", nullptr, JsonIs::Number()}, {"Z", nullptr, JsonIs::Number()}};
    static constexpr JsonKeys ourXyz{ourXyzKeys};
    // X and Y only, for a size key.
    static constexpr JsonKeys ourXy{std::span(ourXyzKeys, 2)};
    // The bounds and the gravity are read whole; a missing part is an error or a warning.
    static constexpr JsonKey ourSphereKeys[] = {
        JsonRequired({"X", nullptr, JsonIs::Number()}), JsonRequired({"Y", nullptr, JsonIs::Number()}),
        JsonRequired({"Z", nullptr, JsonIs::Number()}), JsonRequired({"Radius", nullptr, JsonIs::Number(0.0)})};
    static constexpr JsonKeys ourSphere{ourSphereKeys};
    // X, Y and Z without Radius, used for the gravity.
    static constexpr JsonKeys ourGravity{std::span(ourSphereKeys, 3)};
    // A curve key's time is a fraction of the particle's life.
    static constexpr JsonKey ourTime = JsonRequired({"Time", nullptr, JsonIs::Number(0.0, 1.0)});
    static constexpr JsonKey ourColorKeyKeys[] = {ourTime, {"Color", &ourRgba, JsonIs::Object}};
    static constexpr JsonKeys ourColorKey{ourColorKeyKeys};
    static constexpr JsonKey ourDirectionKeyKeys[] = {
        ourTime, {"Dir", &ourXyz, JsonIs::Object}, {"VelocityDir", &ourXyz, JsonIs::Object}};
    static constexpr JsonKeys ourDirectionKey{ourDirectionKeyKeys};
    static constexpr JsonKey ourSpeedKeyKeys[] = {
        ourTime, {"Speed", nullptr, JsonIs::Number()}, {"VelocitySpeed", nullptr, JsonIs::Number()}};
    static constexpr JsonKeys ourSpeedKey{ourSpeedKeyKeys};
    static constexpr JsonKey ourSizeKeyKeys[] = {ourTime, {"Size", &ourXy, JsonIs::Object}};
    static constexpr JsonKeys ourSizeKey{ourSizeKeyKeys};
    static constexpr JsonKey ourAngleKeyKeys[] = {ourTime, {"AngleRad", nullptr, JsonIs::Number()}};
    static constexpr JsonKeys ourAngleKey{ourAngleKeyKeys};
    // A curve is an array whose elements follow the key schema, and OneKeyPerTime checks their
    // times against one another.
    static constexpr JsonKeys ourColorCurve{.myElements = &ourColorKey, .myRule = &OneKeyPerTime};
    static constexpr JsonKeys ourDirectionCurve{.myElements = &ourDirectionKey, .myRule = &OneKeyPerTime};
    static constexpr JsonKeys ourSpeedCurve{.myElements = &ourSpeedKey, .myRule = &OneKeyPerTime};
    static constexpr JsonKeys ourSizeCurve{.myElements = &ourSizeKey, .myRule = &OneKeyPerTime};
    static constexpr JsonKeys ourAngleCurve{.myElements = &ourAngleKey, .myRule = &OneKeyPerTime};
    // Of the start values only LifeTime, ChannelMask and SpawnOffset are required. Each attribute
    // may come as a curve or as constants, and Load uses the curve when both are present.
    static constexpr JsonKey ourKeys[] = {
        JsonRequired({"Name", nullptr, JsonIs::Text}),
        JsonRequired({"Version", nullptr, JsonIs::Integer(2, 2)}),
        JsonRequired({"MaterialName", nullptr, JsonIs::Text}),
        JsonRequired({"Type", nullptr, JsonIs::OneOf(theEmitterTypes)}),
        {"SpawnAmount", nullptr, JsonIs::Integer(0, ParticleEmitter::MaxParticleCount)},
        {"SpawnRate", nullptr, JsonIs::Number(0.0)},
        JsonRequired({"LifeTime", &ourLifeRange, JsonIs::Number(0.0) | JsonIs::Object}),
        JsonRequired({"ChannelMask", &ourRgbaRanges, JsonIs::Object}),
        JsonRequired({"SpawnOffset", &ourXyzRanges, JsonIs::Object}),
        {"ColorCurve", &ourColorCurve, JsonIs::Array},
        {"Color", &ourRgbaRanges, JsonIs::Object},
        {"VelocityDirCurve", &ourDirectionCurve, JsonIs::Array},
        {"VelocityDir", &ourXyzRanges, JsonIs::Object},
        {"VelocitySpeedCurve", &ourSpeedCurve, JsonIs::Array},
        {"VelocitySpeed", &ourRange, ourStart},
        {"SizeCurve", &ourSizeCurve, JsonIs::Array},
        {"Size", &ourXyRanges, JsonIs::Object},
        {"AngleRadCurve", &ourAngleCurve, JsonIs::Array},
        {"AngleRad", &ourRange, ourStart},
        JsonRequired({"BoundingSphere", &ourSphere, JsonIs::Object}),
        JsonRequired({"ConstantGravity", &ourGravity, JsonIs::Object}),
    };
    // CountOfTheType sees the whole emitter object, since which count is needed depends on Type.
    static constexpr JsonKeys ourEmitter{.myMembers = ourKeys, .myRule = &CountOfTheType};
    return ourEmitter;
}

bool ParticleEmitterAsset::Load(const std::filesystem::path& aPath)
{
    // The full path names the file in every warning.
    const std::string file = aPath.string();

    // The reader logs its own open or parse error.
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogAssetManager.Log(LogLevel::Warning, "Could not open Particle Emitter json-file at path '{}'", file);
        return false;
    }

    // The name is written straight into the Name member.
    if (!reader.TryGetValue("Name", Name))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Failed to get required text field 'Name' in Particle Emitter json-file at path '{}'!",
                            file);
        return false;
    }

    int version = 0;
    if (!reader.TryGetValue("Version", version))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Failed to get required number field 'Version' in Particle Emitter json-file at path '{}'!",
                            file);
        return false;
    }
    // A version that is present but different also stops the load.
    if (version != CurrentVersion)
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Version number was not '{}' for Particle Emitter json-file at path '{}'! This means it is "
                            "not up-to-date with current Vimo standards!",
                            CurrentVersion, file);
        return false;
    }

    // Stored only once the whole file has loaded.
    std::string materialName;
    if (!reader.TryGetValue("MaterialName", materialName))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Failed to get required number field 'MaterialName' in Particle Emitter json-file at path "
                            "'{}'!",
                            file);
        return false;
    }

    std::string type;
    if (!reader.TryGetValue("Type", type))
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Failed to get required number field 'Type' in Particle Emitter json-file at path '{}'!",
                            file);
        return false;
    }
    // Hashing the text and comparing it with the asserted constants picks the branch; any other
    // text fails the load.
    const std::uint32_t typeId = CommonUtilities::TStringHash<char>(type).myHash;
    if (typeId == BurstId)
    {
        Type = Burst;
        // Only the count of the chosen type is read; Load never touches the other one.
        if (!reader.TryGetValue("SpawnAmount", SpawnAmount))
        {
            LogAssetManager.Log(
                LogLevel::Warning,
                "Failed to get required number field 'SpawnAmount' in 'Burst' Particle Emitter json-file "
                "at path '{}'!",
                file);
            return false;
        }
    }
    else if (typeId == ContinuousId)
    {
        Type = Continuous;
        if (!reader.TryGetValue("SpawnRate", SpawnRate))
        {
            LogAssetManager.Log(LogLevel::Warning,
                                "Failed to get required number field 'SpawnRate' in 'Continuous' Particle Emitter "
                                "json-file at path '{}'!",
                                file);
            return false;
        }
    }
    else
    {
        LogAssetManager.Log(LogLevel::Warning, "Invalid Type for Particle Emitter json-file at path '{}'!", file);
        return false;
    }

    // Required in every file. The first path that is missing or unreadable, in this order, fails
    // the load.
    const std::pair<const char*, ParticleValue*> requiredValues[] = {
        {"LifeTime", &LifeTime},           {"ChannelMask/R", &ChannelMask.R}, {"ChannelMask/G", &ChannelMask.G},
        {"ChannelMask/B", &ChannelMask.B}, {"ChannelMask/A", &ChannelMask.A}, {"SpawnOffset/X", &SpawnOffset.X},
        {"SpawnOffset/Y", &SpawnOffset.Y}, {"SpawnOffset/Z", &SpawnOffset.Z},
    };
    for (const auto& [path, value] : requiredValues)
    {
        if (!ReadRequiredValue(reader, path, file, *value))
            return false;
    }

    // && stops at the first group that fails, so later groups are not read at all and their use
    // flags and values stay as they were.
    const bool groupsRead =
        ReadGroup(
            reader, file,
            OptionalGroup<Vector4<float>, 4>{
                "ColorCurve",
                ColorCurve,
                UseColorCurve,
                &ReadColorKey,
                "Color",
                {{{"Color/R", &Color.R}, {"Color/G", &Color.G}, {"Color/B", &Color.B}, {"Color/A", &Color.A}}}}) &&
        ReadGroup(reader, file,
                  OptionalGroup<Vector3<float>, 3>{"VelocityDirCurve",
                                                   VelocityDirCurve,
                                                   UseVelocityDirCurve,
                                                   &ReadDirectionKey,
                                                   "VelocityDir",
                                                   {{{"VelocityDir/X", &VelocityDir.X},
                                                     {"VelocityDir/Y", &VelocityDir.Y},
                                                     {"VelocityDir/Z", &VelocityDir.Z}}}}) &&
        ReadGroup(reader, file,
                  OptionalGroup<float, 1>{"VelocitySpeedCurve",
                                          VelocitySpeedCurve,
                                          UseVelocitySpeedCurve,
                                          &ReadSpeedKey,
                                          "VelocitySpeed",
                                          {{{"VelocitySpeed", &VelocitySpeed}}}}) &&
        ReadGroup(reader, file,
                  OptionalGroup<Vector2<float>, 2>{"SizeCurve",
                                                   SizeCurve,
                                                   UseSizeCurve,
                                                   &ReadSizeKey,
                                                   "Size",
                                                   {{{"Size/X", &Size.X}, {"Size/Y", &Size.Y}}}}) &&
        ReadGroup(reader, file,
                  OptionalGroup<float, 1>{"AngleRadCurve",
                                          AngleRadCurve,
                                          UseAngleRadCurve,
                                          &ReadAngleKey,
                                          "AngleRad",
                                          {{{"AngleRad", &AngleRad}}}});
    if (!groupsRead)
        return false;

    // Missing bounds and gravity are reported and tolerated.
    // Every member is read even after one is missing.
    bool hasSphere = reader.TryGetValue("BoundingSphere/X", BoundingSphere.X);
    // TryGetValue sits left of &&, so it runs even when an earlier component was missing.
    hasSphere = reader.TryGetValue("BoundingSphere/Y", BoundingSphere.Y) && hasSphere;
    hasSphere = reader.TryGetValue("BoundingSphere/Z", BoundingSphere.Z) && hasSphere;
    const bool hasRadius = reader.TryGetValue("BoundingSphere/Radius", BoundingSphere.Radius);
    // A missing radius becomes 300; missing centre components are not replaced.
    if (!hasRadius)
        BoundingSphere.Radius = 300.0f;
    // Logged as an error, yet the load continues and can still succeed.
    if (!hasSphere || !hasRadius)
        LogAssetManager.Log(LogLevel::Error, "Missing SphereBounds for Particle Emitter at '{}'!", file);

    bool hasGravity = reader.TryGetValue("ConstantGravity/X", ConstantGravity.X);
    hasGravity = reader.TryGetValue("ConstantGravity/Y", ConstantGravity.Y) && hasGravity;
    hasGravity = reader.TryGetValue("ConstantGravity/Z", ConstantGravity.Z) && hasGravity;
    // Only a warning; the load goes on.
    if (!hasGravity)
        LogAssetManager.Log(LogLevel::Warning, "Missing ConstantGravity for Particle Emitter at '{}'!", file);

    MaterialName = std::move(materialName);
    return true;
}
