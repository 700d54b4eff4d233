#pragma once
// Fades a level's subtitle visuals ("Zazod1" .. "Zazod13") in and out for the voice-over moments,
// asked for by name directly or through the "SPAWN_SUBTITLES" event. One process-wide object, so a
// line still up when a level ends goes on counting in the next one.

#include "foundation/Event.h"
#include "ui/SubtitleLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

class SubtitleManager
{
public:
    // No line: before the first one, and after a line ended.
    static constexpr std::int32_t NoLineYet = 0x7FFF;
    static constexpr std::int32_t LineEnded = -1;

    // Made on the first call (any thread), never destroyed.
    static SubtitleManager* Get();

    // The line and sequence tables and the event subscription; repeated calls change nothing.
    void Initialize();
    // Starts the sequence's line; an unknown name does nothing.
    void Play(std::string aSequenceName);
    // Once a frame from the level: events, then the current line's fades and time.
    void Update(float aDeltaTime);
    void ProcessEvents();

    std::int32_t GetCurrentLine() const { return myCurrentLine; }
    // The line a sequence plays; none for a name it does not know.
    std::optional<std::int32_t> FindSequence(const std::string& aSequenceName) const;
    // A line's seconds up, between its fade-in and fade-out; none for a line that is not in the table.
    std::optional<float> FindLineSeconds(std::int32_t aLine) const;
    // The first sequence (by name) that plays the line, for messages; empty for none.
    std::string FindSequenceOfLine(std::int32_t aLine) const;
    bool IsStarted() const { return myIsStarted; }
    float GetTimer() const { return myTimer; }

private:
    SubtitleManager() = default;

    bool myIsStarted = false;
    float myTimer = 0.0f; // seconds
    std::int32_t myCurrentLine = NoLineYet;
    std::unordered_map<std::int32_t, SubtitleLine> myLines;
    std::unordered_map<std::string, std::int32_t> mySequences;
    CommonUtilities::TEventListener myListener;
};
