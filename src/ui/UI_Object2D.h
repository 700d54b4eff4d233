#pragma once
// A named sprite of a scene's interface that submits itself for drawing while it is visible. The
// UI manager keeps plain ones as visuals; buttons and slider knobs derive from it.

#include "foundation/Vector.h"

#include <cstdint>
#include <memory>
#include <string>

class Sprite2D;

class UI_Object2D
{
public:
    // The kind set together with the sprite.
    static constexpr std::uint32_t KindVisual = 0;
    static constexpr std::uint32_t KindButton = 1;
    static constexpr std::uint32_t KindSliderKnob = 2;

    UI_Object2D();
    // Virtual: buttons and knobs are deleted through this base too.
    virtual ~UI_Object2D();
    UI_Object2D(const UI_Object2D&) = delete;
    UI_Object2D& operator=(const UI_Object2D&) = delete;

    // Submits a copy of the sprite to the frame's sprite list while visible.
    virtual void Update(float aDeltaTime);
    virtual void SetSprite(std::shared_ptr<Sprite2D> aSprite, std::uint32_t aKind);
    // With anUnlock the lock is cleared first; a locked object keeps its visibility otherwise.
    virtual void SetVisible(bool aVisible, bool anUnlock);

    void SetName(const char* aName);
    const std::string& GetName() const { return myName; }
    void SetLockVisibility(bool aLocked) { myIsVisibilityLocked = aLocked; }
    bool IsVisibilityLocked() const { return myIsVisibilityLocked; }
    bool IsVisible() const;
    std::uint32_t GetKind() const { return myKind; }
    const std::shared_ptr<Sprite2D>& GetSprite() const { return mySprite; }

    // Red, green, blue, alpha; white without a sprite.
    CommonUtilities::Vector4<float> GetTint() const;
    void SetTint(const CommonUtilities::Vector4<float>& aTint);
    // Back-buffer pixels as (left, bottom, right, top); pivot and rotation do not enter.
    CommonUtilities::Vector4<float> GetScreenRect() const;

private:
    std::string myName = "default";
    std::shared_ptr<Sprite2D> mySprite;
    bool myIsVisibilityLocked = false;
    std::uint32_t myKind = KindVisual;
};
