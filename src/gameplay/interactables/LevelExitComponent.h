#pragma once
// A level's exit: when anything touches the exit's physics actor, the screen fades to black and
// the level is replaced by the scene the exit names.

#include "foundation/Event.h"
#include "scene/Component.h"

#include <memory>
#include <string>

class Sprite2D;
class UI_Object2D;

class LevelExitComponent : public Component
{
public:
    LevelExitComponent();
    ~LevelExitComponent() override;

    void OnStart() override;
    void Update(float aDeltaTime) override;

    void SetFadeDuration(float aSeconds) { myFadeDuration = aSeconds; }
    void SetSceneName(const char* aName) { mySceneName = aName ? aName : ""; }
    float GetFadeDuration() const { return myFadeDuration; } // seconds
    const std::string& GetSceneName() const { return mySceneName; }

    bool IsTriggered() const { return myIsTriggered; }
    bool IsDone() const { return myIsDone; }
    float GetElapsed() const { return myElapsed; } // seconds
    UI_Object2D* GetOverlay() const { return myOverlay; }

private:
    void CreateOverlay();
    void ChangeScene();

    CommonUtilities::TEventListener myListener;
    UI_Object2D* myOverlay = nullptr; // owned by the scene's UI manager
    std::shared_ptr<Sprite2D> mySprite;
    float myFadeDuration = 5.0f; // seconds
    float myElapsed = 0.0f;      // seconds
    std::string mySceneName;
    bool myIsTriggered = false;
    bool myIsDone = false;
};
