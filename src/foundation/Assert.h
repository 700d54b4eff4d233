#pragma once
// VIMO_ASSERT(condition, "sentence"): a broken invariant logs the sentence with file and line, then
// stops the program. Independent of NDEBUG, so the asserts run in every RelWithDebInfo tree; the
// build's VIMO_ASSERTS switch (CMake option, on unless a release package turns it off) removes them.
// Any thread.

#ifndef VIMO_ASSERTS
#define VIMO_ASSERTS 1
#endif

namespace CommonUtilities
{
// Logs "Assertion failed: <sentence> (<condition>) at <file>:<line>" as a fatal line of the main
// category, waits until it is written, breaks into an attached debugger and aborts.
[[noreturn]] void AssertFailed(const char* aCondition, const char* aSentence, const char* aFile, int aLine);
} // namespace CommonUtilities

#if VIMO_ASSERTS
#define VIMO_ASSERT(condition, sentence)                                                                               \
    ((condition) ? static_cast<void>(0) : ::CommonUtilities::AssertFailed(#condition, sentence, __FILE__, __LINE__))
#else
// Still parsed, so a condition cannot rot while the switch is off; never evaluated.
#define VIMO_ASSERT(condition, sentence) static_cast<void>(sizeof(!(condition)))
#endif
