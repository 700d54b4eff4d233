/*
 * Turns a json bank's text, parsed with nlohmann, into BankData. ReadFile loads the bytes.
 * ReadText then checks the top-level object, bankFormat and soundFolder before ReadList runs
 * ReadBus, ReadParameter and ReadEvent over each list. Each entry's faults are gathered by a
 * FieldReader, and a faulty entry is logged and left out while the rest of the bank still loads.
 * Sound file paths are resolved against the sound folder and normalised. DeclaredKeys separately
 * describes the same fields as constexpr tables with rule functions over rapidjson values, and
 * AutomationData's gain curve is evaluated here too.
 */
#include "audio/StudioBankReader.h"

#include "foundation/AudioLogCategories.h"

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

using Logger::LogLevel;
using json = nlohmann::json;

namespace Studio
{
// Relies on the points being ascending, which ReadAutomation ensures by sorting. With points (0,
// 0) and (10, 1), a value of 5 gives 0 + (1 - 0) * (5 - 0) / 10 = 0.5, a value of -3 gives 0, and
// a value of 12 gives 1.
float AutomationData::Evaluate(float aValue) const
{
    if (myPoints.empty())
        return 1.0f;
    if (aValue <= myPoints.front().first)
        return myPoints.front().second;
    for (std::size_t i = 1; i < myPoints.size(); ++i)
    {
        const auto& [x1, y1] = myPoints[i];
        // This is the first point at or above the value, so the value lies between it and the
        // point before.
        if (aValue <= x1)
        {
            const auto& [x0, y0] = myPoints[i - 1];
            const float span = x1 - x0;
            // Two points with one value give a zero span. That step returns the later point's
            // gain, avoiding a division by zero.
            return span > 0.0f ? y0 + (y1 - y0) * (aValue - x0) / span : y1;
        }
    }
    return myPoints.back().second;
}

namespace
{
// Collects the first fault of one bank entry, so the caller logs one line naming it.
struct FieldReader
{
    // Held by reference, so a FieldReader must not outlive the json entry it reads.
    const json& myObject;
    // Stays empty while no fault is found. Fail keeps only the first text, so later checks may run
    // without testing Ok first.
    std::string myError;

    bool Ok() const { return myError.empty(); }

    void Fail(const std::string& aText)
    {
        if (myError.empty())
            myError = aText;
    }

    // A member that holds null counts as absent, so "volume": null keeps the default just as a
    // missing key does.
    const json* Find(const char* aKey)
    {
        auto it = myObject.find(aKey);
        return it == myObject.end() || it->is_null() ? nullptr : &*it;
    }

    // Returns nullopt both when the key is absent and when it is mistyped. Only a missing required
    // key or a wrong type is recorded as a fault.
    std::optional<std::string> String(const char* aKey, bool aRequired)
    {
        const json* value = Find(aKey);
        if (!value)
        {
            if (aRequired)
                Fail(std::string("missing field '") + aKey + "'");
            return std::nullopt;
        }
        if (!value->is_string())
        {
            Fail(std::string("field '") + aKey + "' must be a string");
            return std::nullopt;
        }
        return value->get<std::string>();
    }

    // Leaves aOut untouched when the key is absent, so callers set the default in aOut before the
    // call. Finiteness is tested on the double value before it is narrowed to float.
    void Number(const char* aKey, float& aOut, bool aRequired = false)
    {
        const json* value = Find(aKey);
        if (!value)
        {
            if (aRequired)
                Fail(std::string("missing field '") + aKey + "'");
            return;
        }
        if (!value->is_number() || !std::isfinite(value->get<double>()))
        {
            Fail(std::string("field '") + aKey + "' must be a finite number");
            return;
        }
        aOut = value->get<float>();
    }

    // A missing key leaves the default, which is then checked too. Ok() covers the whole reader,
    // so after an earlier fault no further negative check is recorded.
    void NonNegative(const char* aKey, float& aOut)
    {
        Number(aKey, aOut);
        if (Ok() && aOut < 0.0f)
            Fail(std::string("field '") + aKey + "' must not be negative");
    }

    // Flags are never required; an absent or null one keeps aOut.
    void Bool(const char* aKey, bool& aOut)
    {
        const json* value = Find(aKey);
        if (!value)
            return;
        if (!value->is_boolean())
        {
            Fail(std::string("field '") + aKey + "' must be true or false");
            return;
        }
        aOut = value->get<bool>();
    }

    // Returns the array itself so the caller can walk its elements; nullptr when it is absent or
    // not an array.
    const json* Array(const char* aKey, bool aRequired)
    {
        const json* value = Find(aKey);
        if (!value)
        {
            if (aRequired)
                Fail(std::string("missing field '") + aKey + "'");
            return nullptr;
        }
        if (!value->is_array())
        {
            Fail(std::string("field '") + aKey + "' must be an array");
            return nullptr;
        }
        return value;
    }
};

// Backslashes become forward slashes so paths written either way resolve alike: "Player\Jump.wav"
// becomes "Player/Jump.wav".
std::filesystem::path ToPath(std::string aText)
{
    std::replace(aText.begin(), aText.end(), '\\', '/');
    return std::filesystem::path(aText);
}

// On failure, aError holds the first fault and the result is empty. On success, aError is set to
// the empty text.
std::optional<SoundData> ReadSound(const json& aSound, const std::filesystem::path& aSoundFolder, std::string& aError)
{
    if (!aSound.is_object())
    {
        aError = "a sound must be an object";
        return std::nullopt;
    }
    FieldReader reader{aSound, {}};
    SoundData sound;
    if (auto file = reader.String("file", true))
    {
        // An empty name is a fault, yet the path is still built; the fault alone rejects the
        // sound.
        if (file->empty())
            reader.Fail("field 'file' is empty");
        // Normalising folds ".." steps: folder "Banks/Sounds" with "..\Shared\x.wav" gives
        // "Banks/Shared/x.wav".
        sound.myFile = (aSoundFolder / ToPath(*file)).lexically_normal();
    }
    if (const json* when = reader.Find("when"))
    {
        if (!when->is_object())
            reader.Fail("field 'when' must be an object");
        else
        {
            // A nested reader checks the condition object. Its first fault is carried to the sound
            // as "'when': ..." so the log names where it arose.
            FieldReader condition{*when, {}};
            if (auto name = condition.String("parameter", true))
                sound.myWhen.myParameter = *name;
            // Both bounds are required; their order is not checked here.
            condition.Number("min", sound.myWhen.myMin, true);
            condition.Number("max", sound.myWhen.myMax, true);
            if (!condition.Ok())
                reader.Fail("'when': " + condition.myError);
        }
    }
    aError = reader.myError;
    return reader.Ok() ? std::optional<SoundData>(std::move(sound)) : std::nullopt;
}

std::optional<AutomationData> ReadAutomation(const json& anEntry, std::string& aError)
{
    if (!anEntry.is_object())
    {
        aError = "a volume automation must be an object";
        return std::nullopt;
    }
    FieldReader reader{anEntry, {}};
    AutomationData automation;
    if (auto name = reader.String("parameter", true))
        automation.myParameter = *name;
    if (const json* points = reader.Array("points", true))
    {
        for (const json& point : *points)
        {
            if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number() ||
                !std::isfinite(point[0].get<double>()) || !std::isfinite(point[1].get<double>()))
            {
                reader.Fail("field 'points' must hold [value, gain] pairs of numbers");
                // The first malformed point rejects the whole curve and stops the walk, so no
                // partial curve is kept.
                break;
            }
            automation.myPoints.emplace_back(point[0].get<float>(), point[1].get<float>());
        }
        // Sorting lets Evaluate assume ascending values. Being stable, points with equal values
        // keep their file order, which decides the gain at such a step.
        std::stable_sort(automation.myPoints.begin(), automation.myPoints.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    aError = reader.myError;
    return reader.Ok() ? std::optional<AutomationData>(std::move(automation)) : std::nullopt;
}

// Does not itself check that anEvent is an object; ReadList tests that before calling.
std::optional<EventData> ReadEvent(const json& anEvent, const std::filesystem::path& aSoundFolder, std::string& aError)
{
    FieldReader reader{anEvent, {}};
    EventData event;
    if (auto path = reader.String("path", true))
    {
        event.myPath = *path;
        // rfind with position 0 is a prefix test. "event:/" alone passes, unlike the bus root in
        // ReadBus.
        if (event.myPath.rfind("event:/", 0) != 0)
            reader.Fail("field 'path' must start with \"event:/\"");
    }
    if (auto bus = reader.String("bus", false))
        event.myBus = *bus;
    reader.Bool("is3D", event.myIs3D);
    reader.Bool("loop", event.myLoop);
    reader.Bool("stream", event.myStream);
    reader.NonNegative("volume", event.myVolume);
    reader.NonNegative("minDistance", event.myMinDistance);
    reader.NonNegative("maxDistance", event.myMaxDistance);
    reader.NonNegative("fadeOutSeconds", event.myFadeOutSeconds);
    reader.NonNegative("switchSeconds", event.mySwitchSeconds);
    // Compared only when every earlier field read cleanly. A given maxDistance of 50 with the
    // default minDistance of 100 is refused.
    if (reader.Ok() && event.myMaxDistance < event.myMinDistance)
        reader.Fail("field 'maxDistance' is below 'minDistance'");
    if (auto select = reader.String("select", false))
    {
        if (*select == "first")
            event.mySelect = SelectMode::First;
        else if (*select == "random")
            event.mySelect = SelectMode::Random;
        else if (*select == "sequential")
            event.mySelect = SelectMode::Sequential;
        else
            reader.Fail("field 'select' must be \"first\", \"random\" or \"sequential\"");
    }
    if (const json* sounds = reader.Array("sounds", true))
    {
        // Reading stops at the first bad sound, whose index names the fault, e.g. "sound 2:
        // missing field 'file'".
        for (std::size_t i = 0; i < sounds->size() && reader.Ok(); ++i)
        {
            std::string error;
            if (auto sound = ReadSound((*sounds)[i], aSoundFolder, error))
                event.mySounds.push_back(std::move(*sound));
            else
                reader.Fail("sound " + std::to_string(i) + ": " + error);
        }
    }
    // Optional list; absent or null leaves the event without volume automation.
    if (const json* curves = reader.Array("volumeAutomation", false))
    {
        for (std::size_t i = 0; i < curves->size() && reader.Ok(); ++i)
        {
            std::string error;
            if (auto curve = ReadAutomation((*curves)[i], error))
                event.myVolumeAutomation.push_back(std::move(*curve));
            else
                reader.Fail("volume automation " + std::to_string(i) + ": " + error);
        }
    }
    aError = reader.myError;
    return reader.Ok() ? std::optional<EventData>(std::move(event)) : std::nullopt;
}

std::optional<BusData> ReadBus(const json& aBus, std::string& aError)
{
    FieldReader reader{aBus, {}};
    BusData bus;
    if (auto path = reader.String("path", true))
    {
        bus.myPath = *path;
        // "bus:/" itself is the root that parents default to, so a bus may only be named below it.
        if (bus.myPath.rfind("bus:/", 0) != 0 || bus.myPath == "bus:/")
            reader.Fail("field 'path' must name a bus below \"bus:/\"");
    }
    if (auto parent = reader.String("parent", false))
        bus.myParent = *parent;
    reader.NonNegative("volume", bus.myVolume);
    aError = reader.myError;
    return reader.Ok() ? std::optional<BusData>(std::move(bus)) : std::nullopt;
}

std::optional<ParameterData> ReadParameter(const json& aParameter, std::string& aError)
{
    FieldReader reader{aParameter, {}};
    ParameterData parameter;
    if (auto name = reader.String("name", true))
    {
        parameter.myName = *name;
        if (parameter.myName.empty())
            reader.Fail("field 'name' is empty");
    }
    reader.Number("min", parameter.myMin, true);
    reader.Number("max", parameter.myMax, true);
    // The default is set to min before "default" is read, so an absent "default" falls back to the
    // minimum.
    parameter.myDefault = parameter.myMin;
    reader.Number("default", parameter.myDefault);
    reader.NonNegative("glideSeconds", parameter.myGlideSeconds);
    if (reader.Ok() && parameter.myMax < parameter.myMin)
        reader.Fail("field 'max' is below 'min'");
    // Clamping is done only when the reader is Ok, which guarantees min <= max. With min 0, max 1
    // and default 3, the default becomes 1.
    if (reader.Ok())
        parameter.myDefault = std::clamp(parameter.myDefault, parameter.myMin, parameter.myMax);
    aError = reader.myError;
    return reader.Ok() ? std::optional<ParameterData>(std::move(parameter)) : std::nullopt;
}

// Reads one of the three lists; a bad entry is logged and left out.
template <typename T, typename ReadFunction>
void ReadList(const json& aDocument, const char* aKey, const char* aKind, const std::string& aBankName,
              std::vector<T>& aOut, ReadFunction aRead)
{
    // An absent or null list simply adds nothing. A list that is not an array is dropped whole,
    // yet ReadText still returns true.
    auto it = aDocument.find(aKey);
    if (it == aDocument.end() || it->is_null())
        return;
    if (!it->is_array())
    {
        LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': field '{}' must be an array; none of it is loaded.",
                            aBankName, aKey);
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i)
    {
        const json& entry = (*it)[i];
        // Falls back to kind and index, e.g. "event 3", when the entry carries no text label.
        std::string name = std::string(aKind) + " " + std::to_string(i);
        if (!entry.is_object())
        {
            LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': {} must be an object; it is left out.", aBankName,
                                name);
            continue;
        }
        // "path" is tried, then "name"; if both are text, "name" wins since it is assigned last.
        for (const char* key : {"path", "name"})
        {
            auto label = entry.find(key);
            if (label != entry.end() && label->is_string())
                name = std::string(aKind) + " '" + label->get<std::string>() + "'";
        }
        std::string error;
        // Only entries that read without fault reach aOut. Each rejected entry logs one line with
        // its label and first fault.
        if (auto value = aRead(entry, error))
            aOut.push_back(std::move(*value));
        else
            LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': {}: {}; it is left out.", aBankName, name, error);
    }
}
} // namespace

namespace
{
// Beside ReadEvent, ReadBus, ReadParameter, ReadSound and ReadAutomation, what they refuse of an
// entry as a whole, at file:line:column in the build; and the system's refusal of a second bus,
// parameter or event of one name (it keeps the first).
std::string_view TextOf(const rapidjson::Value& aValue)
{
    // Built from the pointer and stored length, so the view does not depend on a terminating zero.
    return {aValue.GetString(), aValue.GetStringLength()};
}

// "max" below "min" (a parameter) or "maxDistance" below "minDistance" (an event), either given or
// its default.
void BelowItsMinimum(const rapidjson::Value& anEntry, const char* aMin, float aDefaultMin, const char* aMax,
                     float aDefaultMax, std::vector<JsonFault>& outFaults)
{
    if (!anEntry.IsObject())
        return;
    const auto low = anEntry.FindMember(aMin);
    const auto high = anEntry.FindMember(aMax);
    const bool hasLow = low != anEntry.MemberEnd() && low->value.IsNumber();
    const bool hasHigh = high != anEntry.MemberEnd() && high->value.IsNumber();
    // When neither bound is given, both defaults apply and nothing is reported.
    if (!hasLow && !hasHigh)
        return;
    // A missing side takes its default. An event with only "maxDistance": 50 compares against
    // minDistance 100 and reports ""maxDistance" 50 is below the default "minDistance" 100".
    const float min = hasLow ? low->value.GetFloat() : aDefaultMin;
    const float max = hasHigh ? high->value.GetFloat() : aDefaultMax;
    if (!(max < min))
        return;
    // snprintf cuts text longer than the buffer instead of overrunning it.
    char text[160];
    std::snprintf(text, sizeof(text), "\"%s\" %g is below %s\"%s\" %g", aMax, double(max), hasLow ? "" : "the default ",
                  aMin, double(min));
    // Attaches the fault to the max member when it is given, otherwise to the min member. When
    // both are present, the min member is passed as well.
    outFaults.push_back({hasHigh ? &high->name : &low->name, text, hasHigh && hasLow ? &low->name : nullptr});
}

// A path outside its root: the reader leaves the entry out.
void PathUnder(const rapidjson::Value& anEntry, std::string_view aRoot, bool aBelowOnly,
               std::vector<JsonFault>& outFaults)
{
    if (!anEntry.IsObject())
        return;
    const auto path = anEntry.FindMember("path");
    if (path == anEntry.MemberEnd() || !path->value.IsString())
        return;
    const std::string_view text = TextOf(path->value);
    // With aBelowOnly, the root alone fails: "bus:/" is refused for a bus, while "event:/" passes
    // for an event, as in ReadBus and ReadEvent.
    if (text.starts_with(aRoot) && (!aBelowOnly || text.size() > aRoot.size()))
        return;
    outFaults.push_back({&path->value, "\"path\" \"" + std::string(text) + "\" is not " +
                                           (aBelowOnly ? "below" : "under") + " \"" + std::string(aRoot) + "\""});
}

void EventRules(const rapidjson::Value& anEvent, std::vector<JsonFault>& outFaults)
{
    PathUnder(anEvent, "event:/", false, outFaults);
    // Uses a default-constructed EventData so the rule compares against the same 100 and 10000 the
    // reader starts from.
    const EventData defaults;
    BelowItsMinimum(anEvent, "minDistance", defaults.myMinDistance, "maxDistance", defaults.myMaxDistance, outFaults);
}
void BusRules(const rapidjson::Value& aBus, std::vector<JsonFault>& outFaults)
{
    PathUnder(aBus, "bus:/", true, outFaults);
}
void ParameterRules(const rapidjson::Value& aParameter, std::vector<JsonFault>& outFaults)
{
    // With both defaults 0, a lone "max" of -1 is reported as below the default "min" 0.
    BelowItsMinimum(aParameter, "min", 0.0f, "max", 0.0f, outFaults);
}

// A volume automation's points: [value, gain] pairs of numbers.
void AutomationRules(const rapidjson::Value& anAutomation, std::vector<JsonFault>& outFaults)
{
    if (!anAutomation.IsObject())
        return;
    const auto points = anAutomation.FindMember("points");
    if (points == anAutomation.MemberEnd() || !points->value.IsArray())
        return;
    for (const rapidjson::Value& point : points->value.GetArray())
    {
        if (!point.IsArray() || point.Size() != 2 || !point[0].IsNumber() || !point[1].IsNumber())
        {
            // One fault per list, at the "points" key, however many entries are malformed.
            outFaults.push_back({&points->name, "\"points\" holds an entry that is no [value, gain] pair of numbers"});
            return;
        }
    }
}

// The same three strings ReadEvent accepts for "select".
constexpr std::string_view theSelectModes[] = {"first", "random", "sequential"};
} // namespace

// The tables are function-local statics, so the pointers linking them stay valid for the program's
// life; the root bank table is returned.
const JsonKeys& BankReader::DeclaredKeys()
{
    // Used for exactly the fields that ReadEvent and ReadBus read with NonNegative.
    static constexpr JsonValue ourNotNegative = JsonIs::Number(0.0);
    // What a reader requires of an entry, which is left out without it.
    static constexpr JsonKey ourWhenKeys[] = {JsonRequired({"parameter", nullptr, JsonIs::Text}),
                                              JsonRequired({"min", nullptr, JsonIs::Number()}),
                                              JsonRequired({"max", nullptr, JsonIs::Number()})};
    static constexpr JsonKeys ourWhen{ourWhenKeys};
    static constexpr JsonKey ourSoundKeys[] = {{"file", nullptr, JsonIs::Text}, {"when", &ourWhen, JsonIs::Object}};
    static constexpr JsonKeys ourSound{ourSoundKeys};
    static constexpr JsonKeys ourSounds{.myElements = &ourSound};
    static constexpr JsonKey ourAutomationKeys[] = {JsonRequired({"parameter", nullptr, JsonIs::Text}),
                                                    JsonRequired({"points", nullptr, JsonIs::Array})};
    static constexpr JsonKeys ourAutomation{.myMembers = ourAutomationKeys, .myRule = &AutomationRules};
    static constexpr JsonKeys ourAutomations{.myElements = &ourAutomation};
    static constexpr JsonKey ourEventKeys[] = {JsonRequired({"path", nullptr, JsonIs::Text}),
                                               {"bus", nullptr, JsonIs::Text},
                                               {"is3D", nullptr, JsonIs::Flag},
                                               {"loop", nullptr, JsonIs::Flag},
                                               {"stream", nullptr, JsonIs::Flag},
                                               {"volume", nullptr, ourNotNegative},
                                               {"minDistance", nullptr, ourNotNegative},
                                               {"maxDistance", nullptr, ourNotNegative},
                                               {"fadeOutSeconds", nullptr, ourNotNegative},
                                               {"switchSeconds", nullptr, ourNotNegative},
                                               {"select", nullptr, JsonIs::OneOf(theSelectModes)},
                                               JsonRequired({"sounds", &ourSounds, JsonIs::Array}),
                                               {"volumeAutomation", &ourAutomations, JsonIs::Array}};
    static constexpr JsonKeys ourEvent{.myMembers = ourEventKeys, .myRule = &EventRules};
    // Each event path may appear once, since the system keeps only the first event of one name;
    // later ones are reported against the earlier path.
    static constexpr JsonKeys ourEvents{.myElements = &ourEvent,
                                        .myRule = &JsonEachTextOnce<"path", "the path of an earlier event">};
    static constexpr JsonKey ourBusKeys[] = {JsonRequired({"path", nullptr, JsonIs::Text}),
                                             {"parent", nullptr, JsonIs::Text},
                                             {"volume", nullptr, ourNotNegative}};
    static constexpr JsonKeys ourBus{.myMembers = ourBusKeys, .myRule = &BusRules};
    static constexpr JsonKeys ourBuses{.myElements = &ourBus,
                                       .myRule = &JsonEachTextOnce<"path", "the path of an earlier bus">};
    static constexpr JsonKey ourParameterKeys[] = {JsonRequired({"name", nullptr, JsonIs::Text}),
                                                   JsonRequired({"min", nullptr, JsonIs::Number()}),
                                                   JsonRequired({"max", nullptr, JsonIs::Number()}),
                                                   {"default", nullptr, JsonIs::Number()},
                                                   {"glideSeconds", nullptr, ourNotNegative}};
    static constexpr JsonKeys ourParameter{.myMembers = ourParameterKeys, .myRule = &ParameterRules};
    static constexpr JsonKeys ourParameters{.myElements = &ourParameter,
                                            .myRule = &JsonEachTextOnce<"name", "the name of an earlier parameter">};
    // bankFormat must be an integer equal to SupportedFormat, the same test ReadText applies
    // before reading anything else.
    static constexpr JsonKey ourKeys[] = {
        JsonRequired({"bankFormat", nullptr, JsonIs::Integer(SupportedFormat, SupportedFormat)}),
        {"soundFolder", nullptr, JsonIs::Text},
        {"buses", &ourBuses, JsonIs::Array},
        {"parameters", &ourParameters, JsonIs::Array},
        {"events", &ourEvents, JsonIs::Array}};
    static constexpr JsonKeys ourBank{ourKeys};
    return ourBank;
}

// Reads the whole file as bytes. The file's folder becomes the base that soundFolder and sound
// paths resolve against.
bool BankReader::ReadFile(const std::filesystem::path& aPath, BankData& aOutBank)
{
    std::ifstream in(aPath, std::ios::binary);
    if (!in)
    {
        LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': the file cannot be opened.", aPath.string());
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ReadText(bytes.str(), aPath.string(), aPath.parent_path(), aOutBank);
}

bool BankReader::ReadText(const std::string& aText, const std::string& aName, const std::filesystem::path& aFolder,
                          BankData& aOutBank)
{
    // Cleared first, so a failed read leaves an empty BankData rather than a previous bank's
    // contents.
    aOutBank = BankData{};
    // Parses without a callback and without throwing, with comments allowed. Malformed text yields
    // a discarded value instead of an exception.
    const json document = json::parse(aText, nullptr, false, true);
    if (document.is_discarded())
    {
        LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': not a json bank (it does not parse as json).", aName);
        return false;
    }
    if (!document.is_object())
    {
        LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': the json must be an object.", aName);
        return false;
    }
    auto format = document.find("bankFormat");
    if (format == document.end() || !format->is_number_integer())
    {
        LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': missing or mistyped field 'bankFormat'.", aName);
        return false;
    }
    // Only an integer reaches this point, so get<int> reads the exact format number.
    aOutBank.myFormat = format->get<int>();
    if (aOutBank.myFormat != SupportedFormat)
    {
        LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': bankFormat {} is not supported (only {}).", aName,
                            aOutBank.myFormat, SupportedFormat);
        return false;
    }
    // Without soundFolder the bank's own folder is used. With "Sounds" and a bank in "Audio",
    // sounds resolve under "Audio/Sounds".
    std::filesystem::path soundFolder = aFolder;
    auto folder = document.find("soundFolder");
    if (folder != document.end() && !folder->is_null())
    {
        if (!folder->is_string())
        {
            LogAudioManager.Log(LogLevel::Error, "Audio bank '{}': field 'soundFolder' must be a string.", aName);
            return false;
        }
        soundFolder = aFolder / ToPath(folder->get<std::string>());
    }
    soundFolder = soundFolder.lexically_normal();

    // Buses, parameters and events are read in this order. Each list skips only its own bad
    // entries, so the result is true even if every entry was left out.
    ReadList(document, "buses", "bus", aName, aOutBank.myBuses, ReadBus);
    ReadList(document, "parameters", "parameter", aName, aOutBank.myParameters, ReadParameter);
    ReadList(document, "events", "event", aName, aOutBank.myEvents,
             [&](const json& anEvent, std::string& anError) { return ReadEvent(anEvent, soundFolder, anError); });
    return true;
}
} // namespace Studio
