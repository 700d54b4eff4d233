#pragma once
// Base of the menus, the pause screen, the credits and the slideshows: a level asset, a camera the
// scene makes itself and a UI layout whose buttons post the scene and option events. The scene
// itself only loads, frees the mouse and adds a few touches in its subclasses.

#include "assets/CodeAssetNames.h"
#include "scene/Scene.h"

class MenuScene : public Scene
{
public:
    // The menus' sky (a cube map of the content's).
    static constexpr const char* SkyCubemap = CodeAssetNames::MenuSkyCubemap.myName;

    MenuScene();
    ~MenuScene() override;

    // Destroys every object, makes the "Camera" object the render camera, loads the layout
    // "UI_" + level name, then populates the level.
    void Populate(const LevelData& aLevel, PopulateHook aHook, void* aUser) override;
    // Frees the mouse and shows the scene's backdrop.
    void OnActivate(bool aActivated) override;

protected:
    // Names the scene after the level asset and populates it (through the override); a missing
    // asset is logged and leaves the scene empty.
    void LoadMenu(const char* aLevelAssetName);
    // What shows behind the layout, with no fog either way, so that a level's sky never shows
    // through a menu pushed over it (the pause menu, the credits after the outro). Plain is black:
    // the menus that are mostly text keep a dark ground, which white text needs; the main menu's
    // level and the credits stand under the menus' sky.
    enum class Backdrop
    {
        Plain,
        MenuSky
    };
    void SetBackdrop(Backdrop aBackdrop) { myBackdrop = aBackdrop; }

private:
    void ShowBackdrop() const;

    Backdrop myBackdrop = Backdrop::Plain;
};
