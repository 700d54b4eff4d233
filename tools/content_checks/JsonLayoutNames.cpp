// A UI layout's object types, neighbours, functions and what their data names, flags, materials
// and textures; its scene's button sounds and the buttons they name; the level UI template as a
// layout, with its levels; a label's style.

#include "JsonAssetNames.h"

#include "ContentSourceKeys.h"
#include "GameNames.h"
#include "StderrCapture.h"

#include "assets/ButtonSFXAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/assets/UILayoutAsset.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"
#include "ui/UI_SliderKnob.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace JsonAssetCheck::NameCheck
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

namespace
{
// Whether the UI manager makes a button of the object, which then reads neighbours and functions.
bool IsButton(const rapidjson::Value& anObject)
{
    const rapidjson::Value* type = FindString(anObject, "Type");
    const std::optional<UIObjectType> kind = type ? UIObjectTypeFromName(StringOf(*type)) : std::nullopt;
    return kind.has_value() && (*kind == UIObjectType::Button || *kind == UIObjectType::SliderKnob);
}

// A layout function's text data that names scenes, textures, images or sounds, checked against
// what the game resolves them by when the button runs the function.
class FunctionData
{
public:
    // aScene: the scene whose layout this is (the scene "X" builds its UI from "UI_X").
    FunctionData(const AssetNames& someAssets, Reports& aReports, const std::set<std::string_view>& someVisuals,
                 std::string_view aScene)
        : myAssets(someAssets), myReports(aReports), myVisuals(someVisuals), myEvents(someAssets), myScene(aScene)
    {
    }

    // aPlace is the "Data" value, or the "ID" when there is no "Data" (an empty text).
    void Check(std::string_view anId, const rapidjson::Value* aPlace, const std::string& aText,
               const std::string& aWhat)
    {
        const std::string what = aWhat + Quoted(anId) + " \"Data\" ";
        const SceneManager::EventId id(anId);
        if ((id == SceneManager::EventPushScene || id == SceneManager::EventPushSceneAsync) && aText == myScene)
            myReports.Add(aPlace, what + "scene " + Quoted(aText) +
                                      " is the menu of this layout: each press would push one more copy of it");
        else if (id == SceneManager::EventPushScene || id == SceneManager::EventPushSceneAsync ||
                 id == SceneManager::EventChangeScene)
            Scene(aPlace, aText, what);
        else if (id == SceneManager::EventPushScenePopN)
        {
            // The scene manager does nothing for text without a colon.
            const std::size_t colon = aText.find(':');
            if (colon == std::string::npos)
            {
                myReports.Add(aPlace, what + Quoted(aText) + " is not <scene>:<count>");
                return;
            }
            // Read as the scene manager reads it (strtol): no number drops the event with an error
            // at each press; a negative one pops nothing and stacks the scene on top.
            const std::string count = aText.substr(colon + 1);
            char* end = nullptr;
            errno = 0;
            const long pops = std::strtol(count.c_str(), &end, 10);
            if (end == count.c_str() || errno == ERANGE || pops > INT_MAX)
                myReports.Add(aPlace, what + Quoted(aText) + " has no count of scenes to pop after the colon");
            else if (pops < 0)
                myReports.Add(aPlace,
                              what + Quoted(aText) + " pops " + std::to_string(pops) + " scenes; a count is 0 or more");
            else
                Scene(aPlace, aText.substr(0, colon), what);
        }
        else if (anId == "SWAP_SPRITE")
        {
            std::string first;
            std::string second;
            if (!UI_Button::ParseSwapTextures(aText, first, second))
            {
                myReports.Add(aPlace, what + Quoted(aText) + " is not two texture names joined by a colon");
                return;
            }
            for (const std::string& texture : {first, second})
            {
                if (!myAssets.Has<TextureAsset>(texture, ".dds"))
                    myReports.Add(aPlace, what + "texture " + Quoted(texture) + " is no texture of the assets" +
                                              DidYouMean(texture, Views(myAssets.NamesOf<TextureAsset>(".dds"))));
            }
        }
        else if (anId == "NEXT_IMAGE")
            Slideshow(aPlace, aText, what);
        else if (anId == "CHANGE_VOLUME")
        {
            // A slider of a name that is no volume changes nothing.
            if (!UI_SliderKnob::VolumeOfName(aText))
                myReports.Add(aPlace, what + Quoted(aText) + " is no volume of the game (" +
                                          OneOf(UI_SliderKnob::VolumeNames) + ")" +
                                          DidYouMean(aText, Views(UI_SliderKnob::VolumeNames)));
        }
        else if (anId == "PLAY_SFX")
        {
            if (const std::string refusal = myEvents.Refusal(aText); !refusal.empty())
                myReports.Add(aPlace, what + Quoted(aText) + refusal);
        }
    }

private:
    // Pushing a name the game registers no scene under pushes nothing.
    void Scene(const rapidjson::Value* aPlace, const std::string& aName, const std::string& aWhat)
    {
        const std::vector<std::string>& scenes = GameNames::GameSceneNames();
        if (!std::binary_search(scenes.begin(), scenes.end(), aName))
            myReports.Add(aPlace, aWhat + "scene " + Quoted(aName) + " is no scene of the game" +
                                      DidYouMean(aName, Views(scenes)));
    }

    // The images are the layout's visuals <Prefix>_0 .. <Prefix>_<Count-1>; after the last the
    // show pops its scene and pushes the tail, where "pop" or nothing pushes no scene.
    void Slideshow(const rapidjson::Value* aPlace, const std::string& aText, const std::string& aWhat)
    {
        UI_Button::Slideshow show;
        if (!UI_Button::ParseSlideshow(aText, show))
        {
            myReports.Add(aPlace, aWhat + Quoted(aText) + " is not <prefix>:<count>:<scene or pop>");
            return;
        }
        // A negative count shows nothing and never ends the show: no key or click leaves it.
        if (show.myCount < 0)
        {
            myReports.Add(aPlace, aWhat + Quoted(aText) + " counts " + std::to_string(show.myCount) +
                                      " images; a show has 0 or more");
            return;
        }
        for (int index = 0; index < show.myCount; ++index)
        {
            const std::string image = show.myPrefix + "_" + std::to_string(index);
            if (myVisuals.count(image) == 0)
            {
                myReports.Add(aPlace, aWhat + "image " + Quoted(image) + " is no visual of the layout");
                break;
            }
        }
        if (!show.myTail.empty() && show.myTail != "pop")
            Scene(aPlace, show.myTail, aWhat);
    }

    const AssetNames& myAssets;
    Reports& myReports;
    const std::set<std::string_view>& myVisuals;
    SoundEvents myEvents;
    std::string_view myScene;
};

// The label table's labels by texture name, each with the canvas its style draws it on.
struct LabelShape
{
    std::string myText;
    const Content::LabelCanvas* myCanvas;
};
std::map<std::string, LabelShape, std::less<>> LabelShapes(const AssetNames& someAssets)
{
    std::map<std::string, LabelShape, std::less<>> labels;
    const std::optional<std::filesystem::path> file = someAssets.Find("Labels.json", "");
    JsonWrapper::Reader reader;
    StderrCapture quiet("vimo_label_shapes"); // the table's own faults are its file's reports
    if (!file || !reader.OpenFile(*file) || !reader.GetDocument().IsObject())
        return labels;
    quiet.Finish();
    for (const auto& label : reader.GetDocument().GetObject())
    {
        const rapidjson::Value* text = FindString(label.value, "Text");
        const rapidjson::Value* style = FindString(label.value, "Style");
        labels[std::string(StringOf(label.name))] = {text ? std::string(StringOf(*text)) : std::string(),
                                                     &Content::LabelCanvasOf(style ? StringOf(*style) : "Caption")};
    }
    return labels;
}

// A label drawn in a box of other proportions than its canvas has its letters stretched out of shape
// (a 512 by 64 caption in a 96 by 96 box is a sliver no one reads).
void CheckLabelBox(const rapidjson::Value& anObject, const std::string& aWhat,
                   const std::map<std::string, LabelShape, std::less<>>& someLabels, Reports& aReports)
{
    const rapidjson::Value* overwrite = FindMember(anObject, "Overwrite");
    const rapidjson::Value* texture = overwrite ? FindString(*overwrite, "AlbedoTexture") : nullptr;
    const rapidjson::Value* size = FindMember(anObject, "Size");
    const auto label = texture ? someLabels.find(StringOf(*texture)) : someLabels.end();
    if (label == someLabels.end() || !size || !size->IsArray() || size->Size() != 2 || !(*size)[0].IsNumber() ||
        !(*size)[1].IsNumber())
        return;
    const double width = (*size)[0].GetDouble();
    const double height = (*size)[1].GetDouble();
    const Content::LabelCanvas& canvas = *label->second.myCanvas;
    const double proportion = static_cast<double>(canvas.myWidth) / canvas.myHeight;
    // Within a hundredth: a box rounded to whole pixels still keeps its label's shape.
    if (width > 0.0 && height > 0.0 && std::abs(width / height / proportion - 1.0) <= 0.01)
        return;
    aReports.Add(MemberName(anObject, "Size"),
                 aWhat + "\"Size\" [" + NumberText(width) + ", " + NumberText(height) + "] squeezes the " +
                     std::string(canvas.myStyle) + " label " + Quoted(StringOf(*texture)) + " (" +
                     Quoted(label->second.myText) + "), drawn on " + std::to_string(canvas.myWidth) + " by " +
                     std::to_string(canvas.myHeight) +
                     " pixels: give the visual a box of those proportions, such as [" + std::to_string(canvas.myWidth) +
                     ", " + std::to_string(canvas.myHeight) + "] or [" + std::to_string(canvas.myWidth / 2) + ", " +
                     std::to_string(canvas.myHeight / 2) + "]");
}

// The buttons of the layouts of the assets tree whose "SceneName" is aScene (what the UI manager
// gives the sounds of "BNSFX_<aScene>" to); none when no layout has that scene.
std::optional<std::vector<std::string>> ButtonsOfScene(const AssetNames& someAssets, std::string_view aScene)
{
    std::optional<std::vector<std::string>> buttons;
    StderrCapture quiet("vimo_layout_buttons"); // a layout's own faults are its file's reports
    for (const std::string& layout : someAssets.Names("UI_", ".json"))
    {
        JsonWrapper::Reader reader;
        std::string scene;
        const rapidjson::Value* objects = nullptr;
        if (!reader.OpenFile(*someAssets.Find(layout, ".json")) || !reader.TryGetValue("SceneName", scene) ||
            scene != aScene)
            continue;
        if (!buttons)
            buttons.emplace();
        if (!reader.FindValue("Objects", objects) || !objects->IsArray())
            continue;
        for (const rapidjson::Value& object : objects->GetArray())
        {
            if (const rapidjson::Value* name = FindString(object, "Name"); name && IsButton(object))
                buttons->emplace_back(StringOf(*name));
        }
    }
    quiet.Finish();
    return buttons;
}
} // namespace

void CheckLayout(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                 Reports& aReports)
{
    // The UI manager gives the buttons the sounds of "BNSFX_<SceneName>".
    if (const rapidjson::Value* scene = FindString(aRoot, "SceneName");
        scene && !someAssets.Has<ButtonSFXAsset>("BNSFX_" + std::string(StringOf(*scene)), ".json"))
    {
        std::vector<std::string> scenes = someAssets.Names("BNSFX_", ".json");
        for (std::string& sounds : scenes)
            sounds.erase(0, std::string_view("BNSFX_").size());
        aReports.Add(scene, "layout " + Quoted(aName) + ": \"SceneName\" " + Quoted(StringOf(*scene)) +
                                " names no button sounds \"BNSFX_" + std::string(StringOf(*scene)) + "\"" +
                                DidYouMean(StringOf(*scene), Views(scenes)));
    }
    const rapidjson::Value* objects = FindMember(aRoot, "Objects");
    if (!objects || !objects->IsArray())
        return;
    NameChecks names(someAssets, aReports);
    const auto labels = LabelShapes(someAssets);
    // What the UI manager finds a neighbour among: the layout's buttons and slider knobs.
    std::set<std::string_view> buttons;
    // What a slideshow finds its images among.
    std::set<std::string_view> visuals;
    for (const rapidjson::Value& object : objects->GetArray())
    {
        const rapidjson::Value* name = FindString(object, "Name");
        const rapidjson::Value* type = FindString(object, "Type");
        if (name && IsButton(object))
            buttons.insert(StringOf(*name));
        else if (name && type && UIObjectTypeFromName(StringOf(*type)) == UIObjectType::Visual)
            visuals.insert(StringOf(*name));
    }
    FunctionData functionData(someAssets, aReports, visuals,
                              std::string_view(aName).starts_with("UI_") ? std::string_view(aName).substr(3) : "");
    for (const rapidjson::Value& object : objects->GetArray())
    {
        const rapidjson::Value* name = FindString(object, "Name");
        const std::string what = "layout " + Quoted(aName) + ": object " + Quoted(name ? StringOf(*name) : "") + ": ";
        const rapidjson::Value* type = FindString(object, "Type");
        if (type && !UIObjectTypeFromName(StringOf(*type)).has_value())
            aReports.Add(type, what + "\"Type\" " + Quoted(StringOf(*type)) + " is not " + OneOf(UIObjectTypeNames) +
                                   DidYouMean(StringOf(*type), Views(UIObjectTypeNames)));
        for (const char* flag : {"Visibility", "LockVisibility"})
        {
            // The loader takes only true or false and keeps the default for anything else.
            const rapidjson::Value* value = FindMember(object, flag);
            if (value && !value->IsBool())
                aReports.Add(value->IsString() ? value : MemberName(object, flag),
                             what + Quoted(flag) + " is not true or false");
        }
        names.Named<MaterialAsset>(FindString(object, "MasterMaterial"), ".json", what + "\"MasterMaterial\"",
                                   "material");
        if (const rapidjson::Value* overwrite = FindMember(object, "Overwrite"))
            names.Named<TextureAsset>(FindString(*overwrite, "AlbedoTexture"), ".dds", what + "\"AlbedoTexture\"",
                                      "texture");
        CheckLabelBox(object, what, labels, aReports);
        // A visual or a tooltip reads no neighbours and no functions.
        if (!IsButton(object))
            continue;
        if (const rapidjson::Value* neighbours = FindMember(object, "Neighbors"); neighbours && neighbours->IsObject())
        {
            for (const auto& neighbour : neighbours->GetObject())
            {
                if (neighbour.value.IsString() && neighbour.value.GetStringLength() > 0 &&
                    buttons.count(StringOf(neighbour.value)) == 0)
                    aReports.Add(&neighbour.value,
                                 what + "neighbour " + Quoted(StringOf(neighbour.name)) + " " +
                                     Quoted(StringOf(neighbour.value)) + " names no button of the layout" +
                                     DidYouMean(StringOf(neighbour.value), {buttons.begin(), buttons.end()}));
            }
        }
        const rapidjson::Value* functions = FindMember(object, "Functions");
        if (!functions || !functions->IsObject())
            continue;
        for (const auto& state : functions->GetObject())
        {
            const std::string function = what + Quoted(StringOf(state.name)) + " ";
            const rapidjson::Value* id = FindString(state.value, "ID");
            if (!id)
                continue;
            const UILayoutFunctionData data = UIManager::LayoutFunctionData(StringOf(*id));
            const rapidjson::Value* given = FindMember(state.value, "Data");
            if (data == UILayoutFunctionData::Unknown)
                aReports.Add(id, function + "\"ID\" " + Quoted(StringOf(*id)) + " is no function of the UI" +
                                     DidYouMean(StringOf(*id), Views(UIManager::LayoutFunctionIds())));
            // Without "Data" a function carries an empty text.
            else if (data == UILayoutFunctionData::Text && given && !given->IsString())
                aReports.Add(id, function + Quoted(StringOf(*id)) + " takes a text \"Data\"");
            else if (data == UILayoutFunctionData::Text)
                functionData.Check(StringOf(*id), given ? given : id,
                                   given ? std::string(StringOf(*given)) : std::string(), function);
            else if (data == UILayoutFunctionData::Colour &&
                     (!given || !given->IsArray() || given->Size() < 4 ||
                      !std::all_of(given->Begin(), given->Begin() + 4,
                                   [](const rapidjson::Value& aPart) { return aPart.IsNumber(); })))
                aReports.Add(id, function + Quoted(StringOf(*id)) + " takes a colour \"Data\" [r, g, b, a]");
        }
    }
}

// A button's state sounds, played as PLAY_SFX plays its sound.
void CheckButtonSounds(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                       Reports& aReports)
{
    const rapidjson::Value* buttons = FindMember(aRoot, "Buttons");
    if (!buttons || !buttons->IsArray())
        return;
    SoundEvents events(someAssets);
    const std::string scene = aName.substr(std::string_view("BNSFX_").size());
    const std::optional<std::vector<std::string>> known = ButtonsOfScene(someAssets, scene);
    for (const rapidjson::Value& button : buttons->GetArray())
    {
        const rapidjson::Value* name = FindString(button, "Name");
        // The UI manager finds the button by its name among the layout's; another name sounds nowhere.
        if (known && name && std::find(known->begin(), known->end(), StringOf(*name)) == known->end())
            aReports.Add(name, "button sounds " + Quoted(aName) + ": \"Name\" " + Quoted(StringOf(*name)) +
                                   " names no button of the layouts of scene " + Quoted(scene) +
                                   DidYouMean(StringOf(*name), Views(*known)));
        const rapidjson::Value* sounds = FindMember(button, "SFX");
        if (!sounds || !sounds->IsObject())
            continue;
        for (const auto& sound : sounds->GetObject())
        {
            if (!sound.value.IsString())
                continue;
            const std::string event(StringOf(sound.value));
            if (const std::string refusal = events.Refusal(event); !refusal.empty())
                aReports.Add(&sound.value, "button sounds " + Quoted(aName) + ": button " +
                                               Quoted(name ? StringOf(*name) : "") + ": " +
                                               Quoted(StringOf(sound.name)) + " " + Quoted(event) + refusal);
        }
    }
}

// LevelTemplate.json: a layout, and for each of its levels, by the short name a level's population
// loads its layout by, the title texture.
void CheckLevelTemplate(const rapidjson::Value& aRoot, const AssetNames& someAssets, Reports& aReports)
{
    CheckLayout(aRoot, "LevelTemplate", someAssets, aReports);
    const rapidjson::Value* levels = FindMember(aRoot, "Levels");
    if (!levels || !levels->IsObject())
        return;
    NameChecks names(someAssets, aReports);
    for (const auto& level : levels->GetObject())
    {
        const std::string what = "level UI template: level " + Quoted(StringOf(level.name)) + ": ";
        if (!someAssets.Find(std::string(StringOf(level.name)) + ".level.json", ""))
            aReports.Add(&level.name, what + "no level source " +
                                          Quoted(std::string(StringOf(level.name)) + ".level.json") +
                                          " loads its layout" +
                                          DidYouMean(StringOf(level.name), Views(someAssets.Names("", ".level.json"))));
        names.Named<TextureAsset>(FindString(level.value, "LevelTitle"), ".dds", what + "\"LevelTitle\"", "texture");
    }
}

// Labels.json: each label's style, as the texture step draws it.
void CheckLabels(const rapidjson::Value& aRoot, Reports& aReports)
{
    for (const auto& label : aRoot.GetObject())
    {
        const rapidjson::Value* style = FindString(label.value, "Style");
        if (style && std::find(std::begin(Content::LabelStyles), std::end(Content::LabelStyles), StringOf(*style)) ==
                         std::end(Content::LabelStyles))
            aReports.Add(style, "label " + Quoted(StringOf(label.name)) + ": \"Style\" " + Quoted(StringOf(*style)) +
                                    " is not " + OneOf(Content::LabelStyles) +
                                    DidYouMean(StringOf(*style), Views(Content::LabelStyles)));
    }
}
} // namespace JsonAssetCheck::NameCheck
