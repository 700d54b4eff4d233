#pragma once
// Spoken lines from text with libespeak-ng, as mono 16-bit samples.

#include "AudioSynth.h"

#include <string>

namespace Content
{
class SpeechSynth
{
public:
    SpeechSynth();
    ~SpeechSynth();
    SpeechSynth(const SpeechSynth&) = delete;
    SpeechSynth& operator=(const SpeechSynth&) = delete;

    bool IsReady() const { return mySampleRate > 0; }
    // False with aError set when espeak-ng is not ready or produced nothing.
    bool Speak(const std::string& aText, SynthSound& aOut, std::string& aError);

private:
    int mySampleRate = 0;
};
} // namespace Content
