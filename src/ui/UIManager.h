#pragma once
// A scene's two-dimensional interface: named visuals and buttons built from the scene's UI layout,
// plus visuals registered by hand. Each frame it handles the UI events, runs the fades, lets every
// object submit its sprite and turns mouse, keyboard and gamepad input into selection and button
// states. Code above the scene library reaches a scene's manager through UIManager::Of.

#include "assets/ButtonState.h"
#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "scene/SceneUIManager.h"
#include "ui/UIFadeRecord.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Scene;
class UILayoutAsset;
class UI_Button;
class UI_Object2D;
struct UILayoutFunctionDesc;

// What a layout function's "Data" must hold for the UI to bind it.
enum class UILayoutFunctionData
{
    Unknown, // no function has the id
    Text,
    Colour, // four numbers: r, g, b, a
};

class UIManager : public SceneUIManager
{
public:
    UIManager();
    ~UIManager() override;
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // The factory the application installs with SceneUIManager::InstallFactory; any thread.
    static std::unique_ptr<SceneUIManager> Create(Scene& aScene);
    // The scene's UIManager; null for no scene or a scene made without the UI factory.
    static UIManager* Of(Scene* aScene);

    // Events, fades, object updates, selection, navigation.
    void Update(float aDeltaTime) override;
    void SetActive(bool aActive) override { myIsActive = aActive; }
    bool IsActive() const override { return myIsActive; }
    // Looks the layout asset up and keeps it, none when it is not there; builds nothing.
    void SetLayout(const std::string& aAssetName) override;
    void SetLayout(std::shared_ptr<UILayoutAsset> aLayout);
    // Replaces every button and visual with the layout's; false, changing nothing, without one.
    bool BuildFromLayout() override;

    // Take ownership; a name already registered stays with the first object.
    void AddVisual(UI_Object2D* aVisual);
    void AddButton(UI_Button* aButton);
    UI_Object2D* GetVisual(const std::string& aName) const;
    UI_Button* GetButton(const std::string& aName) const;
    const std::vector<UI_Object2D*>& GetVisuals() const { return myVisuals; }
    const std::vector<UI_Button*>& GetButtons() const { return myButtons; }

    // From the current alpha when a fade runs; false when no visual has the name.
    bool FadeInVisual(const std::string& aVisualName, float aSeconds);
    // False also for a hidden visual.
    bool FadeOutVisual(const std::string& aVisualName, float aSeconds);
    // Null when the visual has no running fade.
    const UIFadeRecord* GetFade(const UI_Object2D* aVisual) const;

    bool SelectButton(const std::string& aName);
    // -1 deselects. Always true.
    bool SelectButtonByIndex(std::int32_t anIndex);
    std::int32_t GetSelectedIndex() const { return mySelected; }
    // The topmost button or visual (hidden ones too) whose screen rectangle holds the point, in
    // back-buffer pixels from the bottom left; null when none.
    UI_Object2D* GetTopObjectAt(const CommonUtilities::Vector2<float>& aPoint) const;

    // The data the layout function of the id takes; Unknown for an id the UI has no function for.
    static UILayoutFunctionData LayoutFunctionData(std::string_view anId);
    // Every id a layout function may have, as layouts write it.
    static std::span<const std::string_view> LayoutFunctionIds();
    // Binds a button's per-state callbacks from its layout functions; a function whose id is
    // unknown or whose data is not what LayoutFunctionData asks for binds nothing.
    void BindLayoutFunctions(UI_Button* aButton, const std::vector<UILayoutFunctionDesc>& someFunctions);

private:
    void DeleteObjects();
    void HandleEvent(const CommonUtilities::Event& anEvent);
    void UpdateFades(float aDeltaTime);
    void UpdateSelection();
    void UpdateNavigation();

    bool myIsActive = true;
    std::vector<UI_Object2D*> myVisuals;
    std::vector<UI_Button*> myButtons;
    std::int32_t mySelected = -1;
    CommonUtilities::Vector2<std::int32_t> myLastMousePosition{0, 0};
    // Seconds of the engine's total time; 0 while the navigation input rests.
    float myLastNavigationTime = 0.0f;
    std::unordered_map<std::string, std::uint32_t> myButtonIndexByName;
    std::unordered_map<std::string, std::uint32_t> myVisualIndexByName;
    std::unordered_map<UI_Object2D*, UIFadeRecord> myFades;
    std::shared_ptr<UILayoutAsset> myLayout;
    CommonUtilities::TEventListener myListener;
};
