// The gamepad mapping database "gamecontrollerdb.txt" that the input system hands to SDL at start-up:
// one mapping per line in SDL's text format (GUID, name, bindings, platform). SDL already knows the
// common pads; these lines pin the Linux (xpad driver) layout of the Xbox pads the game is tested
// with. The version part of each GUID is 0, so the line matches every firmware version.

#include "ContentStep.h"

#include <string>

namespace
{
constexpr const char* XpadLayout =
    "a:b0,b:b1,x:b2,y:b3,back:b6,guide:b8,start:b7,leftstick:b9,rightstick:b10,leftshoulder:b4,"
    "rightshoulder:b5,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,lefttrigger:a2,"
    "rightx:a3,righty:a4,righttrigger:a5,platform:Linux,";

std::string MappingLine(const char* aGuid, const char* aName)
{
    return std::string(aGuid) + "," + aName + "," + XpadLayout + "\n";
}
} // namespace

VIMO_CONTENT_STEP(GamepadDatabase, 21)
{
    std::string text = "# Gamepad mappings for SDL, one per line: GUID,name,bindings,platform.\n";
    // USB bus 0x0003, vendor 0x045e (Microsoft), product, version 0; little-endian 16-bit fields.
    text += MappingLine("030000005e0400008e02000000000000", "Xbox 360 Controller");
    text += MappingLine("030000005e040000ea02000000000000", "Xbox One S Controller");
    text += MappingLine("030000005e040000120b000000000000", "Xbox Series Controller");
    return Content::WriteFileIfChanged(aContext.myGeneratedDir / "Input" / "gamecontrollerdb.txt", text);
}
