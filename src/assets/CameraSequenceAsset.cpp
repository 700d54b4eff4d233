/*
 * Turns a "CSQ_" json file into a CameraSequence and declares, for the content build's check, the
 * keys and rules such a file must meet. Load reads the header members in a fixed order and returns
 * false at the first fatal one, so myResource is replaced only after every check has passed. The
 * "Source" name picks a Layout through LayoutOfSource, which both Load and the check rule
 * FramesOfTheSource call, so the two agree on which frame list is read. FrameReader then converts
 * that list element by element, dropping a bad frame with a warning instead of failing the load.
 */
#include "assets/CameraSequenceAsset.h"

#include "assets/JsonKeys.h"
#include "assets/JsonReader.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/EasingType.h"
#include "foundation/Matrix4x4.h"
#include "foundation/StringHash.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

using CommonUtilities::TStringHash;
using CommonUtilities::Vector3;
using Logger::LogLevel;

namespace
{
// Exporters, by the hash of their "Source" name.
constexpr std::uint32_t UnrealSource = 0xcd894621u; // "Unreal": Frames
constexpr std::uint32_t MayaSource = 0xe423b286u;   // "Maya": Frames
constexpr std::uint32_t ManualSource = 0xa6b51a51u; // "Manual": KeyFrames
// Each static_assert ties a constant to its name at compile time; the switch in LayoutOfSource
// needs literal constants, and these asserts make a changed hash or a mistyped value break the
// build instead of sending that source to Layout::None.
static_assert(TStringHash<char>("Unreal").myHash == UnrealSource);
static_assert(TStringHash<char>("Maya").myHash == MayaSource);
static_assert(TStringHash<char>("Manual").myHash == ManualSource);

// Transforms written with seven to nine significant digits have unit rows only to within a few
// float steps; a real scale is far outside this.
constexpr float ScaleTolerance = 1e-4f;

// None marks a source with no known layout; Load fails on it and FramesOfTheSource stays silent,
// leaving the fault to the "Source" key's own declaration.
enum class Layout
{
    None,
    KeyFrames,
    Frames,
};

// Only the hash is compared, so the name must be spelled exactly as in the static_asserts; any
// name whose hash matches none of the three constants gives None.
Layout LayoutOfSource(const std::string& aSource)
{
    switch (TStringHash<char>(aSource).myHash)
    {
    case UnrealSource:
    case MayaSource:
        return Layout::Frames;
    case ManualSource:
        return Layout::KeyFrames;
    default:
        return Layout::None;
    }
}

using JsonWrapper::FindMember;

// Fills someOut from an array of exactly aCount numbers; false for anything else.
bool ReadNumbers(const rapidjson::Value* anArray, rapidjson::SizeType aCount, float* someOut)
{
    // A null pointer, a non-array or a wrong size fails before anything is written; a non-number
    // element fails midway, so someOut can be partly filled on false: [1, 2, "x"] with aCount 3
    // writes 1 and 2, then returns false. Callers drop the buffer on false.
    if (!anArray || !anArray->IsArray() || anArray->Size() != aCount)
        return false;
    for (rapidjson::SizeType i = 0; i < aCount; ++i)
    {
        const rapidjson::Value& element = (*anArray)[i];
        if (!element.IsNumber())
            return false;
        // GetDouble accepts every json number, so an integer such as 5 reads as 5.0f.
        someOut[i] = static_cast<float>(element.GetDouble());
    }
    return true;
}

// Builds the key frame list from one json array and is meant for a single Read call, since Read
// moves myFrames out. It holds references to the sequence name and path, so it must not outlive
// them; Load creates it as a temporary within one expression.
class FrameReader
{
public:
    FrameReader(const std::string& aSequenceName, const std::filesystem::path& aPath)
        : mySequenceName(aSequenceName), myPath(aPath)
    {
    }

    std::vector<CameraKeyFrame> Read(const rapidjson::Value& anArray, Layout aLayout)
    {
        // Layout::None never reaches here because Load returns before, and any layout other than
        // KeyFrames reads as position and rotation.
        for (const rapidjson::Value& element : anArray.GetArray())
        {
            if (aLayout == Layout::KeyFrames)
                ReadTransformFrame(element);
            else
                ReadPositionRotationFrame(element);
        }
        return std::move(myFrames);
    }

private:
    // Every skip path ends its frame with "return Skip(...)". The frame number logged is
    // myFrames.size(), the count of frames kept so far, not the element's place in the array: with
    // element 1 skipped and element 3 bad, element 3 is reported as frame 2.
    void Skip(fmt::format_string<const std::string&, std::size_t> aFormat) const
    {
        LogAssetManager.Log(LogLevel::Warning, aFormat, mySequenceName, myFrames.size());
    }

    // "Time" must be a number; a frame without one is incomplete.
    static bool ReadTime(const rapidjson::Value& anElement, float& aOutTime)
    {
        // A missing "Time" and a non-number one such as "1.5" both fail; a negative number is
        // accepted here.
        const rapidjson::Value* time = FindMember(anElement, "Time");
        if (!time || !time->IsNumber())
            return false;
        aOutTime = static_cast<float>(time->GetDouble());
        return true;
    }

    void ReadTransformFrame(const rapidjson::Value& anElement)
    {
        CameraKeyFrame frame;
        // Presence is checked before content, so a frame lacking "Transform" logs "Missing info"
        // while one with a malformed transform logs "Invalid transform"; ReadTime runs last and
        // writes only into this local frame.
        if (!anElement.IsObject() || !FindMember(anElement, "Transform") || !ReadTime(anElement, frame.myTime))
            return Skip("Missing info in cam sequence {}. Skipping load-in of frame {}.");

        CommonUtilities::Matrix4x4<float> matrix;
        // The 16 numbers are written straight into the matrix's storage in file order, so the file
        // must list them in the element order GetData exposes.
        if (!ReadNumbers(FindMember(anElement, "Transform"), 16, matrix.GetData()))
            return Skip("Invalid transform in cam sequence {}. Skipping load-in of frame {}.");

        Vector3<float> scale;
        // Only position and rotation are kept; the scale is decomposed solely to be checked below
        // and then dropped.
        matrix.Decompose(frame.myPosition, frame.myRotation, scale);
        // Each axis must lie within ScaleTolerance of 1: 1.00005 passes (off by 5e-5), 1.001
        // fails. The negated <= form is what makes the NaN case fail, since any comparison with
        // NaN is false.
        for (float s : {scale.x, scale.y, scale.z})
        {
            // Also refuses a mirrored transform (negative x scale) and a NaN from a zero axis.
            if (!(std::abs(s - 1.0f) <= ScaleTolerance))
                return Skip("Invalid transform (scale) in cam sequence {}. Skipping load-in of frame {}.");
        }
        // Easing is read only after the frame has passed every other check, and its failures never
        // skip the frame; they fall back to 0.
        frame.myEasing = ReadEasing(anElement);
        myFrames.push_back(frame);
    }

    void ReadPositionRotationFrame(const rapidjson::Value& anElement)
    {
        CameraKeyFrame frame;
        // Both "Position" and "Rotation" must be present before their content is checked, so a
        // frame missing either logs "Missing info".
        if (!anElement.IsObject() || !FindMember(anElement, "Position") || !FindMember(anElement, "Rotation") ||
            !ReadTime(anElement, frame.myTime))
            return Skip("Missing info in cam sequence {}. Skipping load-in of frame {}.");

        float position[3];
        if (!ReadNumbers(FindMember(anElement, "Position"), 3, position))
            return Skip("Invalid position in cam sequence {}. Skipping load-in of frame {}.");
        float rotation[4];
        if (!ReadNumbers(FindMember(anElement, "Rotation"), 4, rotation))
            return Skip("Invalid rotation in cam sequence {}. Skipping load-in of frame {}.");

        frame.myPosition = {position[0], position[1], position[2]};
        // The four numbers go to the Quaternion constructor in file order, with no normalization
        // here.
        frame.myRotation = Quaternion(rotation[0], rotation[1], rotation[2], rotation[3]);
        frame.myEasing = ReadEasing(anElement);
        myFrames.push_back(frame);
    }

    // A missing "Easing" gives 0 with no warning; a non-string, or a name not in
    // globalEasingTypeValues, gives 0 with a warning, which the messages call Linear. A found
    // value is narrowed to uint8 to fit CameraKeyFrame::myEasing.
    std::uint8_t ReadEasing(const rapidjson::Value& anElement) const
    {
        const rapidjson::Value* easing = FindMember(anElement, "Easing");
        if (!easing)
            return 0;
        if (!easing->IsString())
        {
            LogAssetManager.Log(LogLevel::Warning,
                                "Invalid easing in file {}! Frame {} of cam sequence {} uses Linear. Reason: Easing "
                                "is not a name.",
                                myPath.string(), myFrames.size(), mySequenceName);
            return 0;
        }
        // The explicit length keeps the whole json string, including any embedded null character,
        // so such a name fails the lookup instead of matching its prefix.
        const std::string name(easing->GetString(), easing->GetStringLength());
        const auto found = globalEasingTypeValues.find(name);
        if (found == globalEasingTypeValues.end())
        {
            // An unknown name costs the frame its curve, not the whole sequence.
            LogAssetManager.Log(LogLevel::Warning,
                                "Invalid easing '{}' in file {}! Frame {} of cam sequence {} uses Linear. Reason: "
                                "Unknown easing name.",
                                name, myPath.string(), myFrames.size(), mySequenceName);
            return 0;
        }
        return static_cast<std::uint8_t>(found->second);
    }

    // Both references bind to Load's sequence->myName and aPath and are valid only while that Load
    // call runs.
    const std::string& mySequenceName;
    const std::filesystem::path& myPath;
    std::vector<CameraKeyFrame> myFrames;
};
} // namespace

bool CameraSequenceAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "CSQ_");
}

namespace
{
// A key frame that comes before the one ahead of it in the file: the sequencer would play that
// segment backwards in time, with a negative duration.
void FramesInTimeOrder(const rapidjson::Value& someFrames, std::vector<JsonFault>& outFaults)
{
    // Only frames with a usable, non-negative Time take part, each compared with the last such
    // frame before it: for times 0, 2, (missing), 1 the fault is at the 1, against 2. Equal times
    // pass, since the test is strictly less than. A list that is not an array is left to its own
    // JsonIs::Array declaration.
    if (!someFrames.IsArray())
        return;
    const rapidjson::Value* previousName = nullptr;
    double previousTime = 0.0;
    for (rapidjson::SizeType i = 0; i < someFrames.Size(); ++i)
    {
        const rapidjson::Value& frame = someFrames[i];
        if (!frame.IsObject())
            continue;
        const auto time = frame.FindMember("Time");
        // A negative time is its own declaration's refusal.
        if (time == frame.MemberEnd() || !time->value.IsNumber() || time->value.GetDouble() < 0.0)
            continue;
        if (previousName && time->value.GetDouble() < previousTime)
        {
            // %g keeps the numbers short (2.5, 1e+06), and snprintf truncates rather than overruns
            // if the text grows past 96 bytes.
            char text[96];
            std::snprintf(text, sizeof(text), "\"Time\" %g comes before the %g of the key frame ahead of it",
                          time->value.GetDouble(), previousTime);
            outFaults.push_back({&time->name, text, previousName, int(i)});
        }
        // previousName stays null until the first usable frame, which keeps that frame from being
        // compared with the starting time of 0.
        previousName = &time->name;
        previousTime = time->value.GetDouble();
    }
}

// The names OneOf allows for "Source"; they must match the static_asserts above, or the check
// would accept a source that LayoutOfSource turns into None.
constexpr std::string_view theSources[] = {"Unreal", "Maya", "Manual"};

// The list the "Source" selects, which the loader needs with two frames or more; the fault is at
// the source's name.
void FramesOfTheSource(const rapidjson::Value& aSequence, std::vector<JsonFault>& outFaults)
{
    // A missing, non-string or unknown source returns with no fault, because the "Source" key's
    // own JsonRequired and OneOf declaration already reports it.
    const rapidjson::Value* source = FindMember(aSequence, "Source");
    if (!source || !source->IsString() || LayoutOfSource(source->GetString()) == Layout::None)
        return;
    // Only the list the source selects is checked: "Manual" checks "KeyFrames", and a "Frames"
    // list beside it is ignored by this rule. A list that is present but not an array is left to
    // its JsonIs::Array declaration.
    const char* list = LayoutOfSource(source->GetString()) == Layout::KeyFrames ? "KeyFrames" : "Frames";
    const rapidjson::Value* frames = FindMember(aSequence, list);
    const std::string what = "\"Source\" \"" + std::string(source->GetString()) + "\" reads \"" + list + "\"";
    if (!frames)
        outFaults.push_back({source, what + ", which is missing"});
    else if (frames->IsArray() && frames->Size() < 2)
        outFaults.push_back({source, what + ", which holds " + std::to_string(frames->Size()) +
                                         " key frames; a sequence has 2 or more"});
}
} // namespace

// Beside Load and its FrameReader, which look these names up; each layout's frames by its own
// names.
const JsonKeys& CameraSequenceAsset::DeclaredKeys()
{
    static constexpr JsonKey ourTime = JsonRequired({"Time", nullptr, JsonIs::Number(0.0)});
    static constexpr JsonKey ourEasing{"Easing", nullptr, JsonIs::OneOf(EasingTypeNames)};
    // A frame that lacks a part is skipped with a warning.
    static constexpr JsonKey ourKeyFrameKeys[] = {ourTime, JsonRequired({"Transform", nullptr, JsonIs::Numbers(16)}),
                                                  ourEasing};
    static constexpr JsonKeys ourKeyFrame{ourKeyFrameKeys};
    // Both frame lists carry FramesInTimeOrder, so time order is checked in whichever list a file
    // holds, including one its source does not read.
    static constexpr JsonKeys ourKeyFrames{.myElements = &ourKeyFrame, .myRule = &FramesInTimeOrder};
    static constexpr JsonKey ourFrameKeys[] = {ourTime, JsonRequired({"Position", nullptr, JsonIs::Numbers(3)}),
                                               JsonRequired({"Rotation", nullptr, JsonIs::Numbers(4)}), ourEasing};
    static constexpr JsonKeys ourFrame{ourFrameKeys};
    static constexpr JsonKeys ourFrames{.myElements = &ourFrame, .myRule = &FramesInTimeOrder};
    // Neither frame list is required here; FramesOfTheSource requires the one the "Source"
    // selects. SequenceType's range of 0 to 1 matches the values Load accepts.
    static constexpr JsonKey ourKeys[] = {JsonRequired({"FrameRate", nullptr, JsonIs::Integer(1)}),
                                          JsonRequired({"Source", nullptr, JsonIs::OneOf(theSources)}),
                                          {"KeyFrames", &ourKeyFrames, JsonIs::Array},
                                          {"Frames", &ourFrames, JsonIs::Array},
                                          JsonRequired({"SequenceType", nullptr, JsonIs::Integer(0, 1)}),
                                          {"FocusType", nullptr, JsonIs::Integer(0, 1)},
                                          {"ReferenceObject", nullptr, JsonIs::Text},
                                          {"LookAtObject", nullptr, JsonIs::Text},
                                          {"NextSequence", nullptr, JsonIs::Text}};
    static constexpr JsonKeys ourSequence{.myMembers = ourKeys, .myRule = &FramesOfTheSource};
    return ourSequence;
}

bool CameraSequenceAsset::Load(const std::filesystem::path& aPath)
{
    const std::string file = aPath.string();
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogAssetManager.Log(LogLevel::Warning, "Could not read json file {}. Failed to load camera sequence.", file);
        return false;
    }

    auto sequence = std::make_unique<CameraSequence>();
    // The file stem names the sequence, "CSQ_Intro.json" giving "CSQ_Intro"; FrameReader's
    // warnings quote it.
    sequence->myName = aPath.stem().string();

    const rapidjson::Value* value = nullptr;
    // FrameRate must be an unsigned integer that fits int32: 60 is kept, while -5, 24.5 or
    // 3000000000 log a warning and fall back to 30. A rate of 0 passes this test.
    if (reader.FindValue("FrameRate", value) && value->IsUint() &&
        value->GetUint() <= static_cast<unsigned>(std::numeric_limits<std::int32_t>::max()))
    {
        sequence->myFrameRate = static_cast<std::int32_t>(value->GetUint());
    }
    else
    {
        LogAssetManager.Log(LogLevel::Warning, "Invalid or missing frame rate in file {}. Defaulted to 30 fps.", file);
        sequence->myFrameRate = 30;
    }

    std::string source;
    reader.TryGetValue<std::string>("Source", source);
    const Layout layout = LayoutOfSource(source);
    const rapidjson::Value* frames = nullptr;
    // The list must be an array of at least two entries, or the whole load fails. Entries are
    // counted before FrameReader drops bad ones, so a loaded sequence can hold fewer than two key
    // frames.
    if (layout == Layout::None || !reader.FindValue(layout == Layout::KeyFrames ? "KeyFrames" : "Frames", frames) ||
        !frames->IsArray() || frames->Size() < 2)
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Key frames invalid or missing from file {}. Failed to load camera sequence.", file);
        return false;
    }

    // SequenceType is required: a missing or non-int value fails here, and an int other than 0 or
    // 1, such as 2, fails just after with its own message.
    if (!reader.FindValue("SequenceType", value) || !value->IsInt())
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Camera sequence type invalid or missing from file {}. Failed to load camera sequence.",
                            file);
        return false;
    }
    sequence->mySequenceType = value->GetInt();
    if (sequence->mySequenceType != 0 && sequence->mySequenceType != 1)
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Camera sequence type invalid in file {}. Failed to load camera sequence.", file);
        return false;
    }

    // FocusType is optional and stays 0 when absent; a present value that is not 0 or 1 fails the
    // load.
    if (reader.FindValue("FocusType", value))
    {
        if (!value->IsInt() || (value->GetInt() != 0 && value->GetInt() != 1))
        {
            LogAssetManager.Log(LogLevel::Warning,
                                "Camera focus type invalid in file {}. Failed to load camera sequence.", file);
            return false;
        }
        sequence->myFocusType = value->GetInt();
    }

    // SequenceType and FocusType are read first because ReferenceObject and LookAtObject only
    // count when their type is 1; otherwise the value is logged as unused at Verbose and ignored,
    // whatever its json type.
    if (reader.FindValue("ReferenceObject", value))
    {
        if (sequence->mySequenceType != 1)
        {
            LogAssetManager.Log(LogLevel::Verbose, "Unused reference object in file {}.", file);
        }
        else if (!value->IsString())
        {
            LogAssetManager.Log(LogLevel::Warning,
                                "Invalid reference object in file {}. Failed to load camera sequence.", file);
            return false;
        }
        else
        {
            sequence->myReferenceObject.assign(value->GetString(), value->GetStringLength());
        }
    }

    if (reader.FindValue("LookAtObject", value))
    {
        if (sequence->myFocusType != 1)
        {
            LogAssetManager.Log(LogLevel::Verbose, "Unused look-at object in file {}.", file);
        }
        else if (!value->IsString())
        {
            LogAssetManager.Log(LogLevel::Warning, "Invalid look-at object in file {}. Failed to load camera sequence.",
                                file);
            return false;
        }
        else
        {
            sequence->myLookAtObject.assign(value->GetString(), value->GetStringLength());
        }
    }

    // A non-string NextSequence only warns; myNextSequence stays empty, which the header reads as
    // no following sequence.
    if (reader.FindValue("NextSequence", value))
    {
        if (value->IsString())
        {
            sequence->myNextSequence.assign(value->GetString(), value->GetStringLength());
        }
        else
        {
            LogAssetManager.Log(LogLevel::Warning,
                                "Invalid next cam sequence in file {}. Sequence will exit after finishing.", file);
        }
    }

    // frames still points into reader's document, which lives until Load returns. myResource is
    // assigned only here, so every earlier return leaves the previous sequence in place.
    sequence->myKeyFrames = FrameReader(sequence->myName, aPath).Read(*frames, layout);
    myResource = std::move(sequence);
    return true;
}
