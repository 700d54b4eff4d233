/*
 * Loads a button sound-effect map from a JSON file into myResource. The map runs from button name
 * to a list of (state, sound name) pairs. DeclaredKeys describes the same layout for the settings
 * key checker: "Buttons" with required "Name" and "SFX", optional state sounds, and unique button
 * names. A missing or non-array "Buttons", or any button without a string "Name", fails the whole
 * load. A button without an "SFX" object is skipped with a warning, and so is a state whose value
 * is not text. ValidatePath accepts only files whose names start with "BNSFX_".
 */
#include "assets/ButtonSFXAsset.h"

#include "assets/JsonKeys.h"
#include "assets/JsonReader.h"
#include "foundation/AssetLogCategories.h"

using Logger::LogLevel;

namespace
{
// Lower-case state names as the warnings spell them, indexed by state value.
constexpr std::array<std::string_view, ButtonStateCount> StateWords = {"neutral", "hovered", "pressed", "held",
                                                                       "released"};

using JsonWrapper::FindMember;
} // namespace

bool ButtonSFXAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "BNSFX_");
}

// Beside Load, which looks these names up; the sounds are named by the button states.
const JsonKeys& ButtonSFXAsset::DeclaredKeys()
{
    // This ties the five key entries below to the number of states, so adding a state stops the
    // build until its key is added here.
    static_assert(ButtonStateCount == 5);
    // The state keys carry no JsonRequired, matching Load, which skips a state that is absent.
    static constexpr JsonKey ourStateKeys[] = {{ButtonStateNames[0], nullptr, JsonIs::Text},
                                               {ButtonStateNames[1], nullptr, JsonIs::Text},
                                               {ButtonStateNames[2], nullptr, JsonIs::Text},
                                               {ButtonStateNames[3], nullptr, JsonIs::Text},
                                               {ButtonStateNames[4], nullptr, JsonIs::Text}};
    static constexpr JsonKeys ourSounds{ourStateKeys};
    static constexpr JsonKey ourButtonKeys[] = {JsonRequired({"Name", nullptr, JsonIs::Text}),
                                                JsonRequired({"SFX", &ourSounds, JsonIs::Object})};
    static constexpr JsonKeys ourButton{ourButtonKeys};
    // The UI manager gives a button the sounds of one entry of its name: a second entry is never heard.
    static constexpr JsonKeys ourButtons{.myElements = &ourButton,
                                         .myRule = &JsonEachTextOnce<"Name", "the name of an earlier button">};
    // SceneName is optional because Load only prints it in warnings; when it is absent, those
    // warnings show an empty name.
    static constexpr JsonKey ourKeys[] = {{"SceneName", nullptr, JsonIs::Text},
                                          JsonRequired({"Buttons", &ourButtons, JsonIs::Array})};
    static constexpr JsonKeys ourMap{ourKeys};
    return ourMap;
}

bool ButtonSFXAsset::Load(const std::filesystem::path& aPath)
{
    const std::string file = aPath.string();
    JsonWrapper::Reader reader;
    if (!reader.OpenFile(aPath))
    {
        LogAssetManager.Log(LogLevel::Warning, "Could not read json file {}. No button SFX map created.", file);
        return false;
    }

    // The map is built locally and moved into myResource only at the end, so a load that fails
    // leaves myResource as it was.
    auto map = std::make_unique<ButtonSFXMap>();
    std::string sceneName;
    // A missing or non-text SceneName is not an error, and sceneName stays empty.
    reader.TryGetValue<std::string>("SceneName", sceneName);

    const rapidjson::Value* buttons = nullptr;
    if (!reader.FindValue("Buttons", buttons))
    {
        LogAssetManager.Log(LogLevel::Warning, "There are no Buttons in json file {}. No asset created", file);
        return false;
    }
    if (!buttons->IsArray())
    {
        LogAssetManager.Log(LogLevel::Warning,
                            "Failed to read Buttons in json file {}! Reason: Not an array. No asset created", file);
        return false;
    }

    // Returning false inside this loop discards every button read so far, not just the one with
    // the bad name.
    for (const rapidjson::Value& button : buttons->GetArray())
    {
        const rapidjson::Value* name = FindMember(button, "Name");
        if (!name || !name->IsString())
        {
            LogAssetManager.Log(LogLevel::Warning, "Failed to create button SFX in map for {} due to missing name.",
                                sceneName);
            return false;
        }
        // Building the string from the length keeps the whole name, even one that contains a null
        // character.
        const std::string buttonName(name->GetString(), name->GetStringLength());

        const rapidjson::Value* sounds = FindMember(button, "SFX");
        if (!sounds || !sounds->IsObject())
        {
            LogAssetManager.Log(LogLevel::Warning, "No sound effects defined for button {}. Button ignored.",
                                buttonName);
            // Only this button is dropped, and the loop goes on with the next one.
            continue;
        }

        std::vector<std::pair<eButtonState, std::string>> states;
        // Pairs are gathered in state order, whatever the order in the file. A button listing
        // "pressed" before "hovered" stores hovered (1) and then pressed (2).
        for (std::size_t state = 0; state < ButtonStateCount; ++state)
        {
            const rapidjson::Value* sound = FindMember(*sounds, ButtonStateNames[state].data());
            if (!sound)
                continue;
            if (!sound->IsString())
            {
                LogAssetManager.Log(
                    LogLevel::Warning,
                    "SFX {} state for button {} in scene {} was incorrectly defined. Button will lack this "
                    "SFX.",
                    StateWords[state], buttonName, sceneName);
                continue;
            }
            // The index doubles as the state value, following the order of ButtonStateNames.
            states.emplace_back(static_cast<eButtonState>(state),
                                std::string(sound->GetString(), sound->GetStringLength()));
        }
        // The first definition of a button wins.
        if (!states.empty())
            map->try_emplace(buttonName, std::move(states));
    }

    // The map may hold no buttons at all. For example, if every entry lacked "SFX", the load still
    // succeeds with an empty map.
    myResource = std::move(map);
    return true;
}
