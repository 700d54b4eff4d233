// The sample sound bank: Assets/Audio/Master.bank.json names every event; a sound gives either a
// file or a recipe. Recipes become WAV files (OGG for tunes) in Assets/Generated/Audio/, spoken
// lines are synthesised from Assets/Audio/Lines.json, and the bank the game loads is written to
// Assets/Audio/Desktop/ with every sound as a file. The step then reads that bank back and checks
// that every sound of it can be read; the events, buses and parameters the game's code names are
// checked against the source with their places (the CodeNames step).

#include "AudioSynth.h"
#include "ContentStep.h"
#include "JsonSourceError.h"
#include "SpeechSynth.h"

#include "assets/FileContents.h"
#include "assets/JsonReader.h"
#include "audio/SoundEventNames.h"
#include "audio/StudioBankReader.h"
#include "audio/StudioSoundFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace
{
using json = nlohmann::json;

// Raised whenever a synthesiser changes what it makes, so every sound is made again.
constexpr int SynthVersion = 1;

// Besides reading the file, requires the top level to be an object and logs every failure.
bool ReadJson(const std::filesystem::path& aPath, json& aOut)
{
    std::string error;
    if (!JsonSourceError::ReadFile(aPath, aOut, error))
    {
        std::fprintf(stderr, "vimo_content: %s\n", error.c_str());
        return false;
    }
    if (!aOut.is_object())
    {
        std::fprintf(stderr, "vimo_content: %s is not a json object\n", aPath.string().c_str());
        return false;
    }
    return true;
}

// Where a recipe stands in the bank's source, for a report an author finds: the member the
// synthesiser's words name ("field 'tempo' ..."), else the recipe. Read only when one fails.
std::string RecipeFault(const std::filesystem::path& aSource, std::size_t anEvent, std::size_t aSound,
                        const std::string& aText)
{
    // Rereads the source with positions kept, and falls back to "path: text" when the file, the
    // event, the sound or its recipe cannot be found.
    std::string text;
    JsonWrapper::Reader reader;
    reader.KeepPositions();
    const rapidjson::Value* events = nullptr;
    if (FileContents::ReadAll(aSource, text) != FileContents::ReadResult::Ok || !reader.OpenFile(aSource) ||
        !reader.FindValue("events", events) || !events->IsArray() || anEvent >= events->Size())
        return aSource.generic_string() + ": " + aText;
    const rapidjson::Value* sounds = JsonWrapper::FindMember((*events)[rapidjson::SizeType(anEvent)], "sounds");
    if (!sounds || !sounds->IsArray() || aSound >= sounds->Size() || !(*sounds)[rapidjson::SizeType(aSound)].IsObject())
        return aSource.generic_string() + ": " + aText;
    const rapidjson::Value& sound = (*sounds)[rapidjson::SizeType(aSound)];
    const auto recipe = sound.FindMember("recipe");
    if (recipe == sound.MemberEnd())
        return aSource.generic_string() + ": " + aText;
    const rapidjson::Value* place = &recipe->name;
    const std::size_t field = aText.find("field '");
    if (field != std::string::npos && recipe->value.IsObject())
    {
        // 7 is the length of "field '". The name runs to the next quote, or to the end when no
        // quote closes it.
        const std::size_t start = field + 7;
        const std::string name = aText.substr(start, aText.find('\'', start) - start);
        const auto member = recipe->value.FindMember(name.c_str());
        if (member != recipe->value.MemberEnd())
            place = &member->name;
    }
    const std::optional<std::size_t> at = reader.PositionOf(*place);
    return at ? JsonSourceError::Describe(aSource, text, *at, aText) : aSource.generic_string() + ": " + aText;
}

// Makes each recipe's sound once per run. myMade caches by output file, and a stamp file skips
// synthesis when nothing changed since an earlier run.
class SoundMaker
{
public:
    SoundMaker(const Content::ContentContext& aContext, const json& someLines)
        : mySource(aContext.myAssetsDir / "Audio" / "Master.bank.json"), myOutput(aContext.myGeneratedDir / "Audio"),
          myStamps(aContext.myRunDir.parent_path() / "content-stamps" / "audio"), myLines(someLines)
    {
    }

    // Makes the sound of a recipe, anEvent's aSound (when its stamp says it changed), and returns
    // the file, relative to Generated/Audio. Empty on failure, logged.
    std::string Make(std::size_t anEvent, const std::string& anEventPath, std::size_t anIndex, const json& aRecipe)
    {
        // Kept so Fail can locate the recipe in the source.
        myEvent = anEvent;
        mySound = anIndex;
        if (!aRecipe.is_object() || !aRecipe.contains("kind") || !aRecipe["kind"].is_string())
            return Fail(anEventPath, "a recipe needs a 'kind'");
        const std::string kind = aRecipe["kind"].get<std::string>();
        std::string file;
        std::string text;
        if (kind == "speech")
        {
            if (!aRecipe.contains("line") || !aRecipe["line"].is_string())
                return Fail(anEventPath, "a speech recipe needs a 'line'");
            const std::string line = aRecipe["line"].get<std::string>();
            if (!myLines.contains(line) || !myLines[line].is_string())
                return Fail(anEventPath, "line '" + line + "' is not in Lines.json");
            text = myLines[line].get<std::string>();
            file = "Lines/" + line + ".wav";
        }
        else
        {
            // Named by the recipe, or after the event (and the sound's place in it).
            if (aRecipe.contains("name") && aRecipe["name"].is_string() && !aRecipe["name"].get<std::string>().empty())
                file = aRecipe["name"].get<std::string>();
            else
            {
                // Drops the "event:/" prefix; for example, "event:/UI/Click" as its second sound
                // becomes "UI/Click_1".
                file = anEventPath.substr(std::string("event:/").size());
                if (anIndex > 0)
                    file += "_" + std::to_string(anIndex);
            }
            // Names containing ".." or starting with '/' are refused, so the file stays under the
            // output folder.
            if (file.find("..") != std::string::npos || file.front() == '/')
                return Fail(anEventPath, "recipe name '" + file + "' must stay inside Generated/Audio");
            file += kind == "tune" ? ".ogg" : ".wav";
        }
        // A second recipe that resolves to the same file in this run reuses the first one's sound
        // without being made again.
        if (myMade.count(file))
            return file;
        const std::filesystem::path target = myOutput / file;
        const std::filesystem::path stamp = myStamps / (file + ".recipe");
        const std::filesystem::path copy = myStamps / file;
        // The synthesiser version, the recipe's json and, for speech, the line text; a change in
        // any of them makes the sound again.
        const std::string stampText = std::to_string(SynthVersion) + "\n" + aRecipe.dump() + "\n" + text;
        if (Content::ReuseMade(stamp, stampText, copy, target))
        {
            myMade.insert(file);
            return file;
        }
        Content::SynthSound sound;
        std::string problem;
        bool ok = false;
        if (kind == "speech")
        {
            // Created only when the first speech recipe actually needs synthesising.
            if (!mySpeech)
                mySpeech = std::make_unique<Content::SpeechSynth>();
            ok = mySpeech->Speak(text, sound, problem);
        }
        else
            ok = Content::AudioSynth::Make(aRecipe, sound, problem);
        if (!ok)
            return Fail(anEventPath, problem);
        if (kind == "tune")
            ok = Content::AudioSynth::WriteOgg(target, sound, problem);
        else
            ok = Content::WriteFileIfChanged(target, Content::AudioSynth::WavBytes(sound));
        if (!ok)
            return Fail(anEventPath, problem.empty() ? "cannot write " + target.string() : problem);
        // The stamp is written last, so a run that failed earlier leaves no stamp for this sound.
        Content::NoteOutput(target);
        Content::KeepMade(target, copy);
        Content::WriteFileIfChanged(stamp, stampText);
        myMade.insert(file);
        return file;
    }

private:
    // Prefixes the event path, locates the recipe for the report, prints it, and returns the empty
    // string that callers treat as failure.
    std::string Fail(const std::string& anEventPath, const std::string& aText)
    {
        const std::string report = RecipeFault(mySource, myEvent, mySound, "event '" + anEventPath + "': " + aText);
        std::fprintf(stderr, "%s\n", report.c_str());
        return {};
    }

    std::filesystem::path mySource;
    std::size_t myEvent = 0;
    std::size_t mySound = 0;
    std::filesystem::path myOutput;
    std::filesystem::path myStamps;
    // A reference: the json passed in must outlive the maker, as the lines do in the AudioBank
    // step.
    const json& myLines;
    std::unique_ptr<Content::SpeechSynth> mySpeech;
    std::set<std::string> myMade;
};

// Reads the written bank back as the game will: every event read, every sound readable.
bool CheckBank(const std::string& aBankText, const std::filesystem::path& aBankFolder, std::size_t aSourceEvents)
{
    Studio::BankData bank;
    // Parses the text about to be written rather than the file, so a bad bank is caught before it
    // replaces the old one.
    if (!Studio::BankReader::ReadText(aBankText, "Master.bank", aBankFolder, bank))
        return false;
    bool ok = true;
    auto missing = [&ok](const std::string& aWhat) {
        std::fprintf(stderr, "vimo_content: Master.bank lacks %s\n", aWhat.c_str());
        ok = false;
    };
    // Catches a bank that read fewer events than the source holds.
    if (bank.myEvents.size() != aSourceEvents)
        missing(std::to_string(aSourceEvents - bank.myEvents.size()) + " event(s) it could not read");
    for (const Studio::EventData& event : bank.myEvents)
    {
        for (const Studio::SoundData& sound : event.mySounds)
        {
            int channels = 0, rate = 0;
            std::string error;
            // Each sound's file must open and report its channels and rate.
            if (!Studio::SoundFile::Probe(sound.myFile, channels, rate, error))
                missing("a readable sound for '" + event.myPath + "': " + error);
        }
    }
    return ok;
}
} // namespace

VIMO_CONTENT_STEP(AudioBank, 30)
{
    const std::filesystem::path audio = aContext.myAssetsDir / "Audio";
    json lines;
    json source;
    if (!ReadJson(audio / "Lines.json", lines) || !ReadJson(audio / "Master.bank.json", source))
        return false;
    // Every line the game's code names must be a string in Lines.json.
    for (const std::string_view lineName : SoundEventNames::CustomLines)
    {
        const std::string line(lineName);
        if (!lines.contains(line) || !lines[line].is_string())
        {
            std::fprintf(stderr, "vimo_content: Lines.json lacks the line '%s'\n", line.c_str());
            return false;
        }
    }
    if (!source.contains("events") || !source["events"].is_array())
    {
        std::fprintf(stderr, "vimo_content: Master.bank.json needs an 'events' array\n");
        return false;
    }

    SoundMaker maker(aContext, lines);
    bool ok = true;
    // The output is a copy, leaving the source intact so its event count can be compared later.
    json bank = source;
    // Relative to Assets/Audio/Desktop, this reaches Assets/Generated/Audio.
    bank["soundFolder"] = "../../Generated/Audio";
    for (std::size_t eventIndex = 0; eventIndex < bank["events"].size(); ++eventIndex)
    {
        json& event = bank["events"][eventIndex];
        // Read before the shape check so the error can name the event; empty when the event is not
        // an object.
        const std::string path = event.is_object() ? event.value("path", std::string()) : std::string();
        if (!event.is_object() || !event.contains("sounds") || !event["sounds"].is_array())
        {
            std::fprintf(stderr, "vimo_content: Master.bank.json: event '%s' needs a 'sounds' array\n", path.c_str());
            ok = false;
            continue;
        }
        // Counts every sound, including those that already name a file, so default names follow
        // the sound's place in the event.
        std::size_t index = 0;
        for (json& sound : event["sounds"])
        {
            if (sound.is_object() && sound.contains("recipe"))
            {
                const std::string file = maker.Make(eventIndex, path, index, sound["recipe"]);
                if (file.empty())
                    ok = false;
                // The recipe is replaced by the file even after a failure, and the loop goes on so
                // every faulty recipe is reported before the step fails.
                sound.erase("recipe");
                sound["file"] = file;
            }
            ++index;
        }
    }
    if (!ok)
        return false;

    const std::filesystem::path desktop = audio / "Desktop";
    const std::string bankText = bank.dump(2) + "\n";
    if (!CheckBank(bankText, desktop, source["events"].size()))
        return false;
    // The strings bank is written only after the main bank has been written.
    return Content::WriteFileIfChanged(desktop / "Master.bank", bankText) &&
           Content::WriteFileIfChanged(desktop / "Master.strings.bank", "{ \"bankFormat\": 1 }\n");
}
