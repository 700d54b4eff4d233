/*
 * Exec node that prints a list of 3D positions, one numbered line per entry, and then continues
 * through Output.
 */
#include "scripting/nodes/SGNode_PrintPosList.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/Vector.h"
#include "scripting/nodes/ScriptNodePrint.h"
#include "scripting/nodes/ShortestFloatText.h"

SGNode_PrintPosList::SGNode_PrintPosList()
{
    CreateExecPin("Input", PinDirection::Input);
    CreateExecPin("Output", PinDirection::Output);
    CreateDataPin("PosList", typeid(std::vector<CommonUtilities::Vector3<float>>), PinDirection::Input);
}

void SGNode_PrintPosList::Evaluate(NodeResult& aResult)
{
    std::vector<CommonUtilities::Vector3<float>> positions;
    if (!ReadPinValue("PosList", positions))
        return ReportError(aResult, "Could not read input list of positions!");
    // For an empty list the note is the only output, because the loop below runs zero times.
    if (positions.empty())
        ScriptNodePrint::Write("Empty position list.", false);
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const auto& position = positions[i];
        // The index starts each line, as in "0_ X:" for the first entry. The three coordinates in
        // shortest float text are joined by commas and tabs, and each line carries its own line
        // feed.
        const std::string line = std::to_string(i) + "_ X:" + ShortestFloatText(position.x) +
                                 ", \t Y:" + ShortestFloatText(position.y) + ", \t Z:" + ShortestFloatText(position.z) +
                                 "\n";
        ScriptNodePrint::Write(line, true);
    }
    ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}
