// The callbacks a layout binds to a button's states: events, texture swaps, tints, slideshows.

#include "assets/AssetRegistry.h"
#include "audio/AudioManager.h"
#include "engine/Engine.h"
#include "foundation/GameLogCategories.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/TextureAsset.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"
#include "ui/UI_Button.h"

#include <charconv>
#include <string>

using Logger::LogLevel;

namespace
{
// Seconds each slideshow image takes to appear.
constexpr float SlideFadeIn = 0.25f;

// Null while no engine exists; every caller checks the result.
SceneManager* Scenes()
{
    Engine* engine = Engine::Get();
    return engine ? engine->GetSceneManager() : nullptr;
}

using Slideshow = UI_Button::Slideshow;

// Fixed at bind time from the bound state: Neutral for Neutral, Released for Released, Plain for
// any other. It decides whether visibility counts as shown, whether the intro or outro sound
// plays, and whether the tail is pushed.
enum class SlideVariant
{
    Neutral,
    Plain,
    Released,
};

// An image's words may be a visual of their own, "<Prefix>_<i>_Text", above every image: the
// line of the image coming in fades in with it and every other line goes at once, so while
// the images cross-fade the old words never show through the new image.
void ShowOnlyTheLineOf(UIManager& aUI, const Slideshow& aShow, int anIndex)
{
    // Text visuals that do not exist are skipped; hiding passes anUnlock false, so a locked line
    // keeps its visibility.
    for (int index = 0; index < aShow.myCount; ++index)
    {
        const std::string name = aShow.myPrefix + "_" + std::to_string(index) + "_Text";
        UI_Object2D* line = aUI.GetVisual(name);
        if (!line)
            continue;
        if (index == anIndex)
            aUI.FadeInVisual(name, SlideFadeIn);
        else if (line->IsVisible())
            line->SetVisible(false, false);
    }
}

void RunSlideshow(const Slideshow& aShow, SlideVariant aVariant)
{
    // A negative count, as from "A:-1:B", returns without popping. A count of 0 skips the loop and
    // goes straight to the pop.
    if (aShow.myCount < 0)
        return;
    SceneManager* scenes = Scenes();
    UIManager* ui = UIManager::Of(scenes ? scenes->GetCurrentScene() : nullptr);
    // Outside a scene's update (a button's build runs its Neutral callback) there is no show.
    if (!ui)
        return;
    // The first image not yet shown is faded in and the call returns, so each run advances one
    // image. Only when every image is shown does it fall through to the pop.
    for (int index = 0; index < aShow.myCount; ++index)
    {
        const std::string name = aShow.myPrefix + "_" + std::to_string(index);
        const UI_Object2D* image = ui->GetVisual(name);
        if (!image)
        {
            // A show that cannot go on ends as if every image had been shown.
            LogGame.Log(LogLevel::Warning, "Slideshow '{}' has no image '{}'; the show ends there.", aShow.myPrefix,
                        name);
            break;
        }
        // An image with alpha 1 that is hidden counts as shown for Neutral and Plain, but Released
        // fades it in again.
        bool isShown = image->GetTint().w > 0.0f;
        if (aVariant == SlideVariant::Released)
            isShown = isShown && image->IsVisible();
        if (isShown)
            continue;
        ui->FadeInVisual(name, SlideFadeIn);
        ShowOnlyTheLineOf(*ui, aShow, index);
        // For the third image (index 2), the sound restarts with "Panel" set to 2.
        if (aVariant == SlideVariant::Released && (aShow.myPrefix == "Intro" || aShow.myPrefix == "Outro"))
        {
            if (AudioManager* audio = AudioManager::GetInstance())
            {
                const SoundEffect sound = aShow.myPrefix == "Intro" ? SoundEffect::Intro : SoundEffect::Outro;
                audio->StopSound(sound, false);
                audio->SetGlobalParameter("Panel", static_cast<float>(index));
                audio->PlaySound(sound, false);
            }
        }
        return;
    }
    scenes->Pop();
    // Neutral pushes only a non-empty tail other than "pop"; Plain and Released push the tail
    // whatever it holds.
    if (aVariant != SlideVariant::Neutral || (!aShow.myTail.empty() && aShow.myTail != "pop"))
        scenes->Push(aShow.myTail.c_str());
}
} // namespace

// For "Intro:4:Menu", the first colon is at 5 and the last at 7, giving count 4, prefix "Intro"
// and tail "Menu". In "A:3:B:C" the tail is "C". from_chars stops at the first non-digit, so
// "A:3x:B" also reads 3. A leading '+' or space fails.
bool UI_Button::ParseSlideshow(const std::string& aData, Slideshow& anOut)
{
    const std::size_t first = aData.find(':');
    const std::size_t last = aData.rfind(':');
    if (first == std::string::npos || last == first)
        return false;
    const char* begin = aData.data() + first + 1;
    const char* end = aData.data() + aData.size();
    const std::from_chars_result read = std::from_chars(begin, end, anOut.myCount);
    if (read.ec != std::errc())
        return false;
    anOut.myPrefix = aData.substr(0, first);
    anOut.myTail = aData.substr(last + 1);
    return true;
}

bool UI_Button::ParseSwapTextures(const std::string& aData, std::string& aFirst, std::string& aSecond)
{
    // Only the first colon splits: "a:b:c" gives "a" and "b:c". Empty sides such as ":x" are
    // accepted.
    const std::size_t colon = aData.find(':');
    if (colon == std::string::npos)
        return false;
    aFirst = aData.substr(0, colon);
    aSecond = aData.substr(colon + 1);
    return true;
}

void UI_Button::SetFunctionEvent(eButtonState aState, const TEvent& anEvent)
{
    // The event is copied into the closure; each run queues its id and payload again.
    SetCallback(aState, [anEvent] {
        CommonUtilities::TGlobalEventManager::Get()->QueueEvent(anEvent.myId, anEvent.myPayload);
    });
}

void UI_Button::SetSwapSpriteFunction(eButtonState aState, const std::string& someTextures)
{
    std::string first;
    std::string second;
    if (!ParseSwapTextures(someTextures, first, second))
    {
        LogGame.Log(LogLevel::Warning,
                    "Button '{}': swap data '{}' is not two texture names joined by a colon; nothing bound.", GetName(),
                    someTextures);
        return;
    }
    // The data is parsed once at bind time, and the closure owns the two names.
    SetCallback(aState, [this, first = std::move(first), second = std::move(second)] {
        const std::shared_ptr<Sprite2D>& sprite = GetSprite();
        Material* material = sprite ? sprite->GetMaterialInstance().get() : nullptr;
        if (!material)
        {
            LogGame.Log(LogLevel::Warning, "Button '{}' has no material of its own to swap textures in.", GetName());
            return;
        }
        const std::shared_ptr<TextureAsset> shown = material->GetTexture("AlbedoTexture");
        // With "Off:On", Off shown swaps to On and On swaps to Off. No texture, or any other
        // texture, swaps to the first name.
        const std::string& next = shown && shown->GetName() == first ? second : first;
        AssetRegistry* registry = AssetRegistry::Get();
        // An unknown name or a missing registry leaves the current texture in place.
        std::shared_ptr<TextureAsset> texture = registry ? registry->GetAsset<TextureAsset>(next) : nullptr;
        if (!texture)
        {
            LogGame.Log(LogLevel::Warning, "Button '{}' cannot swap to texture '{}': it does not load.", GetName(),
                        next);
            return;
        }
        material->SetTexture("AlbedoTexture", std::move(texture));
    });
}

void UI_Button::SetTintChangeFunction(eButtonState aState, const CommonUtilities::Vector4<float>& aTint)
{
    SetCallback(aState, [this, aTint] { SetTint(aTint); });
}

void UI_Button::SetTintChangeIfAlphaFunction(eButtonState aState, const CommonUtilities::Vector4<float>& aTint)
{
    SetCallback(aState, [this, aTint] {
        // Alpha is checked at each run, not at bind time.
        if (GetTint().w > 0.0f)
            SetTint(aTint);
    });
}

void UI_Button::SetToggleNextFunction(eButtonState aState, const std::string& aData)
{
    Slideshow show;
    if (!ParseSlideshow(aData, show))
    {
        LogGame.Log(LogLevel::Warning, "Button '{}': slideshow data '{}' is not 'Prefix:Count:Tail'; nothing bound.",
                    GetName(), aData);
        return;
    }
    SlideVariant variant = SlideVariant::Plain;
    if (aState == eButtonState::Neutral)
        variant = SlideVariant::Neutral;
    else if (aState == eButtonState::Released)
        variant = SlideVariant::Released;
    SetCallback(aState, [show, variant] { RunSlideshow(show, variant); });
}
