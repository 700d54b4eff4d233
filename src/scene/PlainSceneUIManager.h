#pragma once
// A scene's UI where no UI library is installed: keeps the active flag and the requested layout
// name, and never builds, so the scene reports that it has no UI.

#include "scene/SceneUIManager.h"

class PlainSceneUIManager : public SceneUIManager
{
public:
    void Update(float) override {}
    void SetActive(bool aActive) override { myIsActive = aActive; }
    bool IsActive() const override { return myIsActive; }
    void SetLayout(const std::string& aAssetName) override { myLayoutName = aAssetName; }
    bool BuildFromLayout() override { return false; }

    const std::string& GetLayoutName() const { return myLayoutName; }

private:
    bool myIsActive = false;
    std::string myLayoutName;
};
