// What a player reads at a crystal's ability screen: the words of every visual shown once the
// screen has faded in, from the label table, checked for the name of the move the crystal gave and
// the prompt to go on for the device in use; and that they all go once the screen is dismissed.
#include "PlaythroughDriverInternal.h"

#include "assets/AssetRegistry.h"
#include "assets/JsonReader.h"
#include "engine/InputDevice.h"
#include "engine/InputSystem.h"
#include "game/LevelScene.h"
#include "ui/UICodeNames.h"
#include "ui/UIManager.h"
#include "ui/UI_Object2D.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Playthrough
{
namespace
{
constexpr float ScreenGoneAfter = 0.6f; // s after the dismissal its fade-out (0.5 s) is over

struct MoveNames
{
    State mySequence;
    const char* myWhat;               // as the run's lines say it
    std::vector<const char*> myNames; // the first is the move's name; the others name it too
};
const std::vector<MoveNames>& Moves()
{
    static const std::vector<MoveNames> moves = {
        {State::AbilitySequenceAirKick, "the air kick", {"Air Kick", "Kick"}},
        {State::AbilitySequenceSlide, "the slide", {"Slide"}},
        {State::AbilitySequencePlunge, "the plunge", {"Plunge"}},
    };
    return moves;
}

// aName in aText as a word of its own, in any case.
bool HasWord(const std::string& aText, std::string_view aName)
{
    const auto lower = [](unsigned char aChar) { return static_cast<char>(std::tolower(aChar)); };
    std::string text(aText.size(), ' ');
    std::transform(aText.begin(), aText.end(), text.begin(), lower);
    std::string name(aName.size(), ' ');
    std::transform(aName.begin(), aName.end(), name.begin(), lower);
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
    {
        const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + name.size();
        const bool after = end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
        if (before && after)
            return true;
    }
    return false;
}

// The voice-over's lines come and go on their own time, through a pickup too.
bool IsSubtitle(std::string_view aVisual)
{
    return std::any_of(std::begin(LevelUI::Subtitles), std::end(LevelUI::Subtitles),
                       [aVisual](const UIObjectName& aName) { return aVisual == aName.myName; });
}

// The level layout's visuals by name, each with its texture ("Overwrite"/"AlbedoTexture").
std::map<std::string, std::string> VisualTextures(const std::filesystem::path& aLayout)
{
    std::map<std::string, std::string> textures;
    JsonWrapper::Reader reader;
    const rapidjson::Value* objects = nullptr;
    if (aLayout.empty() || !reader.OpenFile(aLayout) || !reader.FindValue("Objects", objects) || !objects->IsArray())
        return textures;
    for (const rapidjson::Value& object : objects->GetArray())
    {
        const rapidjson::Value* name = JsonWrapper::FindString(object, "Name");
        const rapidjson::Value* overwrite = JsonWrapper::FindMember(object, "Overwrite");
        const rapidjson::Value* texture = overwrite ? JsonWrapper::FindString(*overwrite, "AlbedoTexture") : nullptr;
        if (name && texture)
            textures[name->GetString()] = texture->GetString();
    }
    return textures;
}

// The label table's words by texture name.
std::map<std::string, std::string> LabelWords(const std::filesystem::path& aLabels)
{
    std::map<std::string, std::string> words;
    JsonWrapper::Reader reader;
    if (aLabels.empty() || !reader.OpenFile(aLabels) || !reader.GetDocument().IsObject())
        return words;
    for (const auto& label : reader.GetDocument().GetObject())
    {
        if (const rapidjson::Value* text = JsonWrapper::FindString(label.value, "Text"))
            words[label.name.GetString()] = text->GetString();
    }
    return words;
}
} // namespace

std::string Driver::WordsOf(const std::string& aVisual) const
{
    if (IsSubtitle(aVisual))
        return "subtitle " + aVisual;
    const auto texture = myVisualTextures.find(aVisual);
    if (texture == myVisualTextures.end())
        return aVisual;
    const auto label = myLabels.find(texture->second);
    return label != myLabels.end() ? label->second : aVisual + " (" + texture->second + ")";
}

std::vector<std::string> Driver::ShownVisuals() const
{
    std::vector<std::string> shown;
    const UIManager* ui = UIManager::Of(myObservation.myLevel);
    if (!ui)
        return shown;
    for (const UI_Object2D* visual : ui->GetVisuals())
    {
        // Faded in: a visual on its way in or out is not yet, or no longer, read.
        if (visual && visual->IsVisible() && visual->GetTint().w > 0.99f)
            shown.push_back(visual->GetName());
    }
    return shown;
}

void Driver::ReadScreenTables()
{
    const AssetRegistry* registry = AssetRegistry::Get();
    if (!registry)
        return;
    myVisualTextures = VisualTextures(registry->FindAssetPath("UI_" + CurrentLevel()->myName + ".json"));
    myLabels = LabelWords(registry->FindAssetPath("Labels.json"));
}

void Driver::ReadAbilityScreen()
{
    const LevelPlan& level = *CurrentLevel();
    const auto move = std::find_if(Moves().begin(), Moves().end(),
                                   [this](const MoveNames& aMove) { return aMove.mySequence == myPickupSequence; });
    if (move == Moves().end())
    {
        Fail(fmt::format("{}: an ability screen came after {}, not a crystal's sequence, {}", level.myName,
                         StateName(myPickupSequence), Where()));
        return;
    }
    if (myVisualTextures.empty())
        ReadScreenTables();
    // The screen's own words are those that came with it: a subtitle, or a visual already up when
    // the crystal was touched, is printed but says nothing of the move.
    const std::vector<std::string> shown = ShownVisuals();
    myScreenVisuals.clear();
    std::string all;
    std::string words;
    for (const std::string& visual : shown)
    {
        const std::string quoted = fmt::format("\"{}\"", WordsOf(visual));
        all += (all.empty() ? "" : " | ") + quoted;
        if (IsSubtitle(visual) ||
            std::find(myVisualsAtTouch.begin(), myVisualsAtTouch.end(), visual) != myVisualsAtTouch.end())
            continue;
        myScreenVisuals.push_back(visual);
        words += (words.empty() ? "" : " | ") + quoted;
    }
    std::printf("  %s  ability screen of %s shows: %s\n", Clock(myLevelTime).c_str(), move->myWhat,
                all.empty() ? "nothing" : all.c_str());
    std::fflush(stdout);
    myShotName = "ability_" + std::string(move->myNames.front());
    myShotName.erase(std::remove(myShotName.begin(), myShotName.end(), ' '), myShotName.end());
    myShotFrames = ShotRun;

    if (!HasWord(words, move->myNames.front()))
    {
        Fail(fmt::format("{}: the ability screen of {} does not name it (\"{}\"): it shows {}", level.myName,
                         move->myWhat, move->myNames.front(), words.empty() ? "nothing" : words));
        return;
    }
    for (const MoveNames& other : Moves())
    {
        if (other.mySequence == move->mySequence)
            continue;
        for (const char* name : other.myNames)
        {
            if (HasWord(words, name))
            {
                Fail(fmt::format("{}: the ability screen of {} names {} (\"{}\"): it shows {}", level.myName,
                                 move->myWhat, other.myWhat, name, words));
                return;
            }
        }
    }
    const InputSystem* input = InputSystem::Get();
    const bool gamepad = input && input->GetActiveDeviceType() == DeviceType::Gamepad;
    const char* prompt = gamepad ? LevelUI::InteractController.myName : LevelUI::InteractKey.myName;
    if (std::find(shown.begin(), shown.end(), prompt) == shown.end())
        Fail(fmt::format("{}: the ability screen of {} shows no prompt to go on for the {} ({}): it shows {}",
                         level.myName, move->myWhat, gamepad ? "gamepad in use" : "keyboard in use", prompt,
                         words.empty() ? "nothing" : words));
}

void Driver::WatchScreenGone()
{
    if (myScreenDismissedAt < 0.0f || myLevelTime - myScreenDismissedAt < ScreenGoneAfter)
        return;
    myScreenDismissedAt = -1.0f;
    const std::vector<std::string> shown = ShownVisuals();
    for (const std::string& visual : myScreenVisuals)
    {
        if (std::find(shown.begin(), shown.end(), visual) != shown.end())
        {
            Fail(fmt::format("{}: \"{}\" ({}) still shows {:.1f} s after the ability screen was dismissed, {}",
                             CurrentLevel()->myName, WordsOf(visual), visual, ScreenGoneAfter, Where()));
            return;
        }
    }
}
} // namespace Playthrough
