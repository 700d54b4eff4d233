/*
 * Runs libespeak-ng in synchronous mode. The constructor registers Collect, and Speak points the
 * file-wide ourTarget at a local buffer for one synthesis, so the callback's samples land there
 * before being turned into floats. Because that pointer is shared, calls to Speak must not
 * overlap. mySampleRate stays zero unless both initialisation and voice selection succeed, and
 * IsReady and the destructor rely on that.
 */
#include "SpeechSynth.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <vector>

namespace Content
{
namespace
{
std::vector<short>* ourTarget = nullptr;

int Collect(short* someSamples, int aCount, espeak_EVENT*)
{
    if (ourTarget && someSamples && aCount > 0)
        ourTarget->insert(ourTarget->end(), someSamples, someSamples + aCount);
    return 0;
}
} // namespace

SpeechSynth::SpeechSynth()
{
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate <= 0 || espeak_SetVoiceByName("en") != EE_OK)
        return;
    espeak_SetSynthCallback(&Collect);
    espeak_SetParameter(espeakRATE, 155, 0);
    mySampleRate = rate;
}

SpeechSynth::~SpeechSynth()
{
    if (mySampleRate > 0)
        espeak_Terminate();
}

bool SpeechSynth::Speak(const std::string& aText, SynthSound& aOut, std::string& aError)
{
    if (!IsReady())
    {
        aError = "libespeak-ng could not start (is espeak-ng-data installed?)";
        return false;
    }
    std::vector<short> samples;
    ourTarget = &samples;
    // The length passed counts the terminating null as well as the text's bytes.
    const espeak_ERROR result =
        espeak_Synth(aText.c_str(), aText.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    ourTarget = nullptr;
    if (result != EE_OK || samples.empty())
    {
        aError = "libespeak-ng produced no sound for \"" + aText + "\"";
        return false;
    }
    aOut = SynthSound{};
    aOut.mySampleRate = mySampleRate;
    aOut.myChannels = 1;
    aOut.mySamples.reserve(samples.size());
    for (short sample : samples)
        aOut.mySamples.push_back(static_cast<float>(sample) / 32768.0f);
    return true;
}
} // namespace Content
