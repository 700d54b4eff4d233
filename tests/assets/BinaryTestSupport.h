#pragma once
// Helpers of the binary asset tests: hand-made byte streams, and the shared capture and folder.

#include "assets/KqSerialize.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace BinaryTest
{
using TestSupport::LogCapture;
using ScratchFolder = TestSupport::TempFolder;

// Bytes of a sequence of values, each in its file encoding.
template <typename... Values>
std::string Bytes(const Values&... someValues)
{
    kqserialize::StringWriter writer;
    (kqserialize::Write(someValues, writer), ...);
    return writer.TakeBytes();
}
} // namespace BinaryTest
