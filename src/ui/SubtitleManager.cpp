/*
 * Drives subtitle visuals from two tables: line numbers map to a visual name and a time on screen,
 * and sequence names map to a line. Play, or a SPAWN_SUBTITLES event, picks a line. The next
 * Update fades it in, later Updates add the frame time, and once the line's seconds are reached it
 * fades out and the current line becomes LineEnded. Fades go to the UI of the scene being updated
 * and are skipped when there is none.
 */
#include "ui/SubtitleManager.h"

#include "engine/Engine.h"
#include "foundation/StringHash.h"
#include "scene/SceneManager.h"
#include "ui/UICodeNames.h"
#include "ui/UIManager.h"

#include <any>
#include <utility>

namespace
{
constexpr CommonUtilities::TStringHash<char> EventSpawnSubtitles{"SPAWN_SUBTITLES"};
// Seconds.
constexpr float FadeInTime = 0.5f;
constexpr float FadeOutTime = 0.5f;
// The quicker fade-out used when Play replaces a line that is still showing.
constexpr float CutShortFadeOutTime = 0.2f;

struct LineRow
{
    std::int32_t myIndex;
    const char* myVisual;
    float mySeconds;
};
constexpr LineRow Lines[] = {
    {1, LevelUI::Subtitles[0].myName, 3.6f},   {2, LevelUI::Subtitles[1].myName, 5.0f},
    {3, LevelUI::Subtitles[2].myName, 10.0f},  {4, LevelUI::Subtitles[3].myName, 4.0f},
    {5, LevelUI::Subtitles[4].myName, 9.5f},   {6, LevelUI::Subtitles[5].myName, 8.5f},
    {7, LevelUI::Subtitles[6].myName, 7.7f},   {8, LevelUI::Subtitles[7].myName, 10.0f},
    {9, LevelUI::Subtitles[8].myName, 3.4f},   {10, LevelUI::Subtitles[9].myName, 6.5f},
    {11, LevelUI::Subtitles[10].myName, 2.4f}, {12, LevelUI::Subtitles[11].myName, 3.0f},
    {13, LevelUI::Subtitles[12].myName, 4.5f},
};

struct SequenceRow
{
    const char* myName;
    std::int32_t myLine;
};
constexpr SequenceRow Sequences[] = {
    {"FirstAirJump", 1}, {"FirstCrystal", 2}, {"FirstDeath", 3},     {"FirstSlide", 4},     {"Guards", 5},
    {"Level1Intro", 6},  {"Level2Intro", 7},  {"Level3Intro", 8},    {"ThrobbingClock", 9}, {"Level1Lever", 10},
    {"FirstLever", 11},  {"SecondLever", 12}, {"SecondCrystal", 13},
};

// The UI of the scene being updated right now; null outside a scene's update.
UIManager* CurrentUI()
{
    Engine* engine = Engine::Get();
    SceneManager* scenes = engine ? engine->GetSceneManager() : nullptr;
    return UIManager::Of(scenes ? scenes->GetCurrentScene() : nullptr);
}
} // namespace

SubtitleManager* SubtitleManager::Get()
{
    // A function-local static is made once even when two threads ask first.
    static SubtitleManager* const ourInstance = new SubtitleManager();
    return ourInstance;
}

void SubtitleManager::Initialize()
{
    // try_emplace keeps the first entry for a key, so a repeated call leaves the existing rows as
    // they are.
    for (const LineRow& row : Lines)
        myLines.try_emplace(row.myIndex, SubtitleLine{row.myVisual, row.mySeconds});
    for (const SequenceRow& row : Sequences)
        mySequences.try_emplace(row.myName, row.myLine);
    myListener.Subscribe(EventSpawnSubtitles);
}

std::optional<std::int32_t> SubtitleManager::FindSequence(const std::string& aSequenceName) const
{
    const auto sequence = mySequences.find(aSequenceName);
    return sequence == mySequences.end() ? std::nullopt : std::optional(sequence->second);
}

std::optional<float> SubtitleManager::FindLineSeconds(std::int32_t aLine) const
{
    const auto line = myLines.find(aLine);
    return line == myLines.end() ? std::nullopt : std::optional(line->second.myDuration);
}

std::string SubtitleManager::FindSequenceOfLine(std::int32_t aLine) const
{
    std::string found;
    for (const auto& [name, line] : mySequences)
        if (line == aLine && (found.empty() || name < found))
            found = name;
    return found;
}

void SubtitleManager::Play(std::string aSequenceName)
{
    const auto sequence = mySequences.find(aSequenceName);
    if (sequence == mySequences.end())
        return;
    // NoLineYet and LineEnded are not table keys, so nothing fades out before the first line or
    // after a line has finished.
    if (const auto line = myLines.find(myCurrentLine); line != myLines.end())
    {
        if (UIManager* ui = CurrentUI())
            ui->FadeOutVisual(line->second.myVisualName, CutShortFadeOutTime);
    }
    myCurrentLine = sequence->second;
    myTimer = 0.0f;
    myIsStarted = true;
}

void SubtitleManager::Update(float aDeltaTime)
{
    ProcessEvents();
    const auto line = myLines.find(myCurrentLine);
    if (myCurrentLine == LineEnded || line == myLines.end())
        return;
    UIManager* ui = CurrentUI();
    if (myIsStarted)
    {
        if (ui)
            ui->FadeInVisual(line->second.myVisualName, FadeInTime);
        myIsStarted = false;
        return;
    }
    myTimer += aDeltaTime;
    if (myTimer >= line->second.myDuration)
    {
        if (ui)
            ui->FadeOutVisual(line->second.myVisualName, FadeOutTime);
        myCurrentLine = LineEnded;
    }
}

void SubtitleManager::ProcessEvents()
{
    CommonUtilities::Event event;
    while (myListener.PollEvent(event))
    {
        // Events with other ids are dropped, and so are SPAWN_SUBTITLES payloads that are not a
        // std::string, since the pointer form of any_cast returns null for them.
        if (event.myId != EventSpawnSubtitles)
            continue;
        if (const std::string* name = std::any_cast<std::string>(&event.myPayload))
            Play(*name);
    }
}
