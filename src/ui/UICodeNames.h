#pragma once
// The UI objects the game's code finds by name, with the layout source that must give them: the
// code reads its names through these tables and the content build checks every row against the
// layouts, so a renamed object fails the build instead of a fade that never shows.

#include <string_view>

enum class UIObjectKind
{
    Visual, // found by GetVisual, FadeInVisual, FadeOutVisual: a "Visual" object
    Button, // found by GetButton: any other type
};

struct UIObjectName
{
    std::string_view myLayout; // the layout source under Assets/UI, without ".json"
    UIObjectKind myKind;
    const char* myName;
};

// Every level's and gym's layout, UI_<level>, is written from the level template.
namespace LevelUI
{
inline constexpr std::string_view Layout = "LevelTemplate";
inline constexpr UIObjectName DeathScreen{Layout, UIObjectKind::Visual, "DeathScreen"};
inline constexpr UIObjectName Checkpoint{Layout, UIObjectKind::Visual, "Checkpoint"};
inline constexpr UIObjectName InteractKey{Layout, UIObjectKind::Visual, "Interact_Key"};
inline constexpr UIObjectName InteractController{Layout, UIObjectKind::Visual, "Interact_Controller"};
// The voice-over's lines, by the line's number less one.
inline constexpr UIObjectName Subtitles[] = {
    {Layout, UIObjectKind::Visual, "Zazod1"},  {Layout, UIObjectKind::Visual, "Zazod2"},
    {Layout, UIObjectKind::Visual, "Zazod3"},  {Layout, UIObjectKind::Visual, "Zazod4"},
    {Layout, UIObjectKind::Visual, "Zazod5"},  {Layout, UIObjectKind::Visual, "Zazod6"},
    {Layout, UIObjectKind::Visual, "Zazod7"},  {Layout, UIObjectKind::Visual, "Zazod8"},
    {Layout, UIObjectKind::Visual, "Zazod9"},  {Layout, UIObjectKind::Visual, "Zazod10"},
    {Layout, UIObjectKind::Visual, "Zazod11"}, {Layout, UIObjectKind::Visual, "Zazod12"},
    {Layout, UIObjectKind::Visual, "Zazod13"},
};
} // namespace LevelUI

namespace LoadingUI
{
inline constexpr std::string_view Layout = "UI_Loading";
inline constexpr UIObjectName ProgressBar{Layout, UIObjectKind::Visual, "Progress_Bar_Filler"};
inline constexpr UIObjectName Spinner{Layout, UIObjectKind::Button, "Loading_Widget"};
} // namespace LoadingUI

namespace OptionsUI
{
inline constexpr std::string_view Layout = "UI_OptionsMenu";
inline constexpr UIObjectName VSyncBox{Layout, UIObjectKind::Button, "CheckboxVsyncDisabled"};
inline constexpr UIObjectName FullscreenBox{Layout, UIObjectKind::Button, "CheckboxFullscreenDisabled"};
inline constexpr UIObjectName CameraShakeBox{Layout, UIObjectKind::Button, "CheckboxCameraDisabled"};
inline constexpr UIObjectName VSyncTick{Layout, UIObjectKind::Button, "VSyncToggle"};
inline constexpr UIObjectName FullscreenTick{Layout, UIObjectKind::Button, "FullscreenToggle"};
inline constexpr UIObjectName CameraShakeTick{Layout, UIObjectKind::Button, "CameraShakeToggle"};
} // namespace OptionsUI

namespace UICodeNames
{
inline constexpr const UIObjectName* Names[] = {
    &LevelUI::DeathScreen,      &LevelUI::Checkpoint,   &LevelUI::InteractKey,      &LevelUI::InteractController,
    &LoadingUI::ProgressBar,    &LoadingUI::Spinner,    &OptionsUI::VSyncBox,       &OptionsUI::FullscreenBox,
    &OptionsUI::CameraShakeBox, &OptionsUI::VSyncTick,  &OptionsUI::FullscreenTick, &OptionsUI::CameraShakeTick,
    &LevelUI::Subtitles[0],     &LevelUI::Subtitles[1], &LevelUI::Subtitles[2],     &LevelUI::Subtitles[3],
    &LevelUI::Subtitles[4],     &LevelUI::Subtitles[5], &LevelUI::Subtitles[6],     &LevelUI::Subtitles[7],
    &LevelUI::Subtitles[8],     &LevelUI::Subtitles[9], &LevelUI::Subtitles[10],    &LevelUI::Subtitles[11],
    &LevelUI::Subtitles[12],
};
} // namespace UICodeNames
