/*
 * Checks a SPIR-V module before the engine uses it, in three layers that Validate runs in order.
 * First a word-level walk (CheckMembers) requires every member instruction to name a real member
 * of a declared structure and refuses decoration groups. Then the SPIR-V Tools validator runs with
 * its block-layout rules off. Last, CheckLimits parses the module into a flat instruction list and
 * runs five passes against the GL's and the renderer's limits; the passes share one ModuleFacts
 * and fill it in module order (decorations, stage, types, then the variables and access chains
 * that read them). Every check stops at the first problem and writes it as a sentence into
 * aOutProblem.
 */
#include "graphics/rhi/SpirvValidator.h"

#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/ShaderLimits.h"
#include "graphics/rhi/ShaderReflector.h"
#include "graphics/rhi/SpirvStage.h"

#include <spirv-tools/libspirv.h>
#include <spirv_cross/spirv.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// The compiler's target; one context for the process, only read by validations.
spv_const_context ValidationContext()
{
    // The function-local static is made on the first call, and C++ runs that initialization once
    // even when threads race; the context is never destroyed.
    static const spv_context context = spvContextCreate(SPV_ENV_VULKAN_1_0);
    return context;
}

// These deleters let unique_ptr free SPIR-V Tools' options and diagnostics on every return path of
// Validate and CheckLimits.
struct ValidatorOptionsDeleter
{
    void operator()(spv_validator_options anOptions) const { spvValidatorOptionsDestroy(anOptions); }
};
struct ValidatorDiagnosticDeleter
{
    void operator()(spv_diagnostic aDiagnostic) const { spvDiagnosticDestroy(aDiagnostic); }
};

// SPIR-V's header is five words (magic number, version, generator, bound, schema), so the first
// instruction starts at word 5.
constexpr std::size_t HeaderWords = 5;

// One (structure, member) pair that an instruction names.
struct MemberUse
{
    // The word index of the member instruction, kept only for the message.
    std::size_t myWord;
    std::uint32_t myOpcode;
    // Operand 0 of the instruction, the structure id; checked after the walk to be a declared
    // structure.
    std::uint32_t myStruct;
    // Operand 1, the member index, which must be below that structure's member count.
    std::uint32_t myMember;
};

// Sizes saturate far above every limit, so crafted lengths cannot wrap around.
constexpr std::uint64_t Huge = std::uint64_t{1} << 48;
// In every call here both operands are at most 2^48, so the plain sum cannot wrap before min
// clamps it: Add(Huge, 5) is Huge.
std::uint64_t Add(std::uint64_t a, std::uint64_t b)
{
    return std::min(a + b, Huge);
}
std::uint64_t Mul(std::uint64_t a, std::uint64_t b)
{
    // The product is never formed when it would pass Huge: for a = 2^40 and b = 2^10, Huge / a is
    // 256 and b is larger, so the result is Huge. When a is 0 the result is 0.
    return (a != 0 && b > Huge / a) ? Huge : std::min(a * b, Huge);
}

// The shape of a type as the passes need it. An array of images or samplers takes its element's
// kind in CheckTypes, so that it is counted by elements.
enum class Kind : std::uint8_t
{
    Scalar,
    Vector,
    Matrix,
    Array,
    RuntimeArray,
    Struct,
    Image,
    Sampler,
    Other,
};

// One entry per type id, filled by CheckTypes. A vector, matrix or array whose element is not a
// known type keeps size 0 and 0 locations.
struct TypeInfo
{
    Kind myKind = Kind::Other;
    std::uint64_t mySize = 0;      // bytes, by the module's offsets and strides
    std::uint64_t myLocations = 0; // locations an input or output of the type takes
    std::uint64_t myCount = 0;     // an array's length, a vector's components, a matrix's columns
    std::uint32_t myElement = 0;   // an array's, vector's or matrix's element type
    std::uint32_t myBlock = 0;     // the type under every array (the type itself when no array)
    // Member type ids of a structure in declaration order, so member n's type is myMembers[n];
    // empty for every other kind.
    std::vector<std::uint32_t> myMembers;
};

// The decorations of a module, each looked up in constant time. Of two values of one decoration
// on one target the larger is kept: every check below bounds a value from above.
class Decorations
{
public:
    void Add(std::uint32_t anId, std::uint32_t aDecoration, std::uint32_t aValue)
    {
        // The target id fills the high 32 bits and the decoration number the low 32, so each (id,
        // decoration) pair is one hash key: id 7 with decoration d is 7·2^32 + d.
        Keep(myOfId[(std::uint64_t{anId} << 32) | aDecoration], aValue);
    }
    void AddMember(std::uint32_t aStruct, std::uint32_t aMember, std::uint32_t aDecoration, std::uint32_t aValue)
    {
        // Member decorations sit in an ordered map keyed by the (structure, member, decoration)
        // triple.
        Keep(myOfMember[{aStruct, aMember, aDecoration}], aValue);
    }
    std::optional<std::uint32_t> Find(std::uint32_t anId, std::uint32_t aDecoration) const
    {
        const auto found = myOfId.find((std::uint64_t{anId} << 32) | aDecoration);
        return found == myOfId.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<std::uint32_t> FindMember(std::uint32_t aStruct, std::uint32_t aMember,
                                            std::uint32_t aDecoration) const
    {
        const auto found = myOfMember.find({aStruct, aMember, aDecoration});
        return found == myOfMember.end() ? std::nullopt : std::optional(found->second);
    }

private:
    static void Keep(std::optional<std::uint32_t>& aSlot, std::uint32_t aValue)
    {
        // An empty slot counts as 0, so the first value is stored as it is; values 4 then 2 keep
        // 4. A decoration without a value is recorded as 0 and still makes Find return a value,
        // which is how the presence of BufferBlock is tested.
        aSlot = std::max(aSlot.value_or(0), aValue);
    }
    std::unordered_map<std::uint64_t, std::optional<std::uint32_t>> myOfId;
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::optional<std::uint32_t>> myOfMember;
};

// myType and myResult are 0 for an instruction that has no result type or result id.
struct ValidatorInstruction
{
    std::uint32_t myOpcode;
    std::uint32_t myType;
    std::uint32_t myResult;
    std::size_t myFirstWord; // into ValidatorModule::myWords, the opcode word
    std::size_t myWordCount;
};

struct ValidatorModule
{
    // The words of each instruction, copied back to back in module order; the header is not among
    // them.
    std::vector<std::uint32_t> myWords;
    std::vector<ValidatorInstruction> myInstructions;

    // myWordCount counts the opcode word, so a one-word instruction has no operands.
    std::size_t OperandCount(const ValidatorInstruction& anInstruction) const { return anInstruction.myWordCount - 1; }
    // Operand anIndex (0 is the word after the opcode); 0 past the instruction's end.
    std::uint32_t Operand(const ValidatorInstruction& anInstruction, std::size_t anIndex) const
    {
        // The 0 past the end lets the passes read optional operands without checking the count
        // first: for an OpDecorate with two operands, Operand(2) is 0.
        return anIndex + 1 < anInstruction.myWordCount ? myWords[anInstruction.myFirstWord + 1 + anIndex] : 0;
    }
};

spv_result_t KeepValidatorInstruction(void* aUserData, const spv_parsed_instruction_t* anInstruction)
{
    auto& module = *static_cast<ValidatorModule*>(aUserData);
    // myFirstWord is taken before the words are appended, so it points at this instruction's
    // opcode word.
    module.myInstructions.push_back({anInstruction->opcode, anInstruction->type_id, anInstruction->result_id,
                                     module.myWords.size(), anInstruction->num_words});
    module.myWords.insert(module.myWords.end(), anInstruction->words, anInstruction->words + anInstruction->num_words);
    // Returning success tells spvBinaryParse to go on to the next instruction.
    return SPV_SUCCESS;
}

// What the passes learn of a module, in the order they learn it.
struct ModuleFacts
{
    Decorations myDecorations;
    // Stays Vertex for a module with no entry point. With several entry points, the stage of the
    // last one is kept.
    ShaderType myStage = ShaderType::Vertex;
    // Stays 0 unless an OutputVertices mode is seen, which makes the geometry total in
    // CheckVariables 0.
    std::uint64_t myOutputVertices = 0;
    std::unordered_map<std::uint32_t, TypeInfo> myTypes;
    // Constant id to its value; a constant of four operands puts its second word in the high 32
    // bits.
    std::unordered_map<std::uint32_t, std::uint64_t> myConstants;
    // Pointer type id to (storage class, pointee type id), read by CheckVariables and
    // CheckAccessChains.
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> myPointers; // class, pointee

    const TypeInfo* TypeOf(std::uint32_t anId) const
    {
        // Null for an id that is not a type, or not one declared yet at this point of a
        // single-walk pass.
        const auto found = myTypes.find(anId);
        return found == myTypes.end() ? nullptr : &found->second;
    }
    std::uint64_t LargestBlock(const ShaderLimits& someLimits) const
    {
        return std::max(someLimits.myUniformBlockSize, someLimits.myStorageBlockSize);
    }
};

// A decoration value that no target of the renderer can take.
bool CheckDecorationValue(std::uint32_t aDecoration, std::uint32_t aValue, const ShaderLimits& someLimits,
                          std::string& aOutProblem)
{
    // Offsets and strides are bounded by the larger of the two block limits, because the
    // decoration alone does not say which kind of block it sits in; an offset equal to that size
    // is refused as well, since nothing placed there would fit.
    const std::uint64_t largestBlock = std::max(someLimits.myUniformBlockSize, someLimits.myStorageBlockSize);
    switch (aDecoration)
    {
    case SpvDecorationComponent:
        if (aValue > 3)
        {
            aOutProblem = fmt::format("a Component decoration of {}, where a location has components 0 to 3", aValue);
            return false;
        }
        return true;
    case SpvDecorationDescriptorSet:
        if (aValue != 0)
        {
            aOutProblem = fmt::format("a DescriptorSet decoration of {}, where the renderer binds set 0 only", aValue);
            return false;
        }
        return true;
    case SpvDecorationOffset:
    case SpvDecorationArrayStride:
    case SpvDecorationMatrixStride:
        if (aValue >= largestBlock)
        {
            aOutProblem = fmt::format("{} decoration of {} bytes, beyond the largest block the GL has ({} bytes)",
                                      aDecoration == SpvDecorationOffset        ? "an Offset"
                                      : aDecoration == SpvDecorationArrayStride ? "an ArrayStride"
                                                                                : "a MatrixStride",
                                      aValue, largestBlock);
            return false;
        }
        return true;
    case SpvDecorationIndex:
        if (aValue > 1)
        {
            aOutProblem = fmt::format("an Index decoration of {}, where blending has sources 0 and 1", aValue);
            return false;
        }
        return true;
    case SpvDecorationStream:
        if (aValue > 3)
        {
            aOutProblem = fmt::format("a Stream decoration of {}, where GL has streams 0 to 3", aValue);
            return false;
        }
        return true;
    default:
        return true;
    }
}

// Decorations pass: bounds every decoration value that needs no target (CheckDecorationValue) and
// refuses decoration groups, whose copies to each target would be work beyond the module's size;
// records the rest for the later passes. One look at each decoration.
bool CheckDecorations(const ValidatorModule& aModule, const ShaderLimits& someLimits, ModuleFacts& aFacts,
                      std::string& aOutProblem)
{
    for (const ValidatorInstruction& instruction : aModule.myInstructions)
    {
        const std::size_t operands = aModule.OperandCount(instruction);
        switch (instruction.myOpcode)
        {
        case SpvOpDecorationGroup:
        case SpvOpGroupDecorate:
        case SpvOpGroupMemberDecorate:
            // CheckLimits does not run CheckMembers itself, so groups are refused again here.
            aOutProblem = "it uses a decoration group, which the engine's compiler never writes";
            return false;
        case SpvOpDecorate:
            // OpDecorate's operands are the target, the decoration and an optional literal; a
            // shorter instruction is skipped.
            if (operands >= 2)
            {
                const std::uint32_t decoration = aModule.Operand(instruction, 1);
                // A decoration with no literal, such as Block or BufferBlock, is recorded with the
                // value 0.
                const std::uint32_t value = operands >= 3 ? aModule.Operand(instruction, 2) : 0;
                if (!CheckDecorationValue(decoration, value, someLimits, aOutProblem))
                    return false;
                // Recorded only after its value passed the check, so the later passes never see an
                // unbounded value.
                aFacts.myDecorations.Add(aModule.Operand(instruction, 0), decoration, value);
            }
            break;
        case SpvOpMemberDecorate:
            // OpMemberDecorate's operands are the structure, the member index, the decoration and
            // an optional literal.
            if (operands >= 3)
            {
                const std::uint32_t decoration = aModule.Operand(instruction, 2);
                const std::uint32_t value = operands >= 4 ? aModule.Operand(instruction, 3) : 0;
                if (!CheckDecorationValue(decoration, value, someLimits, aOutProblem))
                    return false;
                aFacts.myDecorations.AddMember(aModule.Operand(instruction, 0), aModule.Operand(instruction, 1),
                                               decoration, value);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// Stage pass: the entry point's stage, and a geometry stage's Invocations and OutputVertices
// against the GL's geometry limits. One look at each entry point and execution mode.
bool CheckStage(const ValidatorModule& aModule, const ShaderLimits& someLimits, ModuleFacts& aFacts,
                std::string& aOutProblem)
{
    for (const ValidatorInstruction& instruction : aModule.myInstructions)
    {
        if (instruction.myOpcode == SpvOpEntryPoint)
        {
            aFacts.myStage = StageOfExecutionModel(aModule.Operand(instruction, 0));
        }
        else if (instruction.myOpcode == SpvOpExecutionMode)
        {
            // OpExecutionMode's operands are the entry point, the mode and its first literal; a
            // mode with no literal reads 0 and passes both checks.
            const std::uint32_t mode = aModule.Operand(instruction, 1);
            const std::uint32_t value = aModule.Operand(instruction, 2);
            if (mode == SpvExecutionModeInvocations && value > someLimits.myGeometryInvocations)
            {
                aOutProblem = fmt::format("the geometry stage asks for {} invocations; the GL runs at most {}", value,
                                          someLimits.myGeometryInvocations);
                return false;
            }
            if (mode == SpvExecutionModeOutputVertices)
            {
                if (value > someLimits.myGeometryOutputVertices)
                {
                    aOutProblem = fmt::format("the geometry stage writes up to {} vertices; the GL takes at most {}",
                                              value, someLimits.myGeometryOutputVertices);
                    return false;
                }
                // Kept for the product of vertices and output components that CheckVariables
                // checks at the end.
                aFacts.myOutputVertices = value;
            }
        }
    }
    return true;
}

// Types pass: the size and locations of every type by the module's offsets and strides, and every
// array's size against the largest block the GL has; records the constants and pointer types. One
// look at each type, constant and structure member.
bool CheckTypes(const ValidatorModule& aModule, const ShaderLimits& someLimits, ModuleFacts& aFacts,
                std::string& aOutProblem)
{
    const Decorations& decorations = aFacts.myDecorations;
    // A single walk is enough because SPIR-V declares an element or member type before the types
    // built on it; when TypeOf finds nothing, the sizes and locations fall back as each case
    // shows.
    for (const ValidatorInstruction& instruction : aModule.myInstructions)
    {
        const std::uint32_t op = instruction.myOpcode;
        const std::uint32_t id = instruction.myResult;
        auto operand = [&](std::size_t anIndex) { return aModule.Operand(instruction, anIndex); };
        switch (op)
        {
        case SpvOpTypeBool:
            // A bool counts as a 4-byte scalar that takes one location.
            aFacts.myTypes[id] = {Kind::Scalar, 4, 1, 1, 0, id, {}};
            break;
        case SpvOpTypeInt:
        case SpvOpTypeFloat:
            // The width in bits becomes bytes, at least 1: a 16-bit float is 2 bytes, a 1-bit
            // integer 1 byte. Widths above 32 take two locations, so a 64-bit float is 8 bytes and
            // 2 locations.
            aFacts.myTypes[id] = {
                Kind::Scalar, std::max<std::uint64_t>(operand(1) / 8, 1), operand(1) > 32 ? 2u : 1u, 1, 0, id, {}};
            break;
        case SpvOpTypeVector:
        case SpvOpTypeMatrix: {
            const TypeInfo* element = aFacts.TypeOf(operand(1));
            const std::uint64_t count = operand(2);
            TypeInfo info{op == SpvOpTypeVector ? Kind::Vector : Kind::Matrix, 0, 0, count, operand(1), id, {}};
            if (element)
            {
                // A vector of four 32-bit floats is 16 bytes and one location, one of three
                // doubles is 24 bytes and two locations, and a matrix of four such 16-byte columns
                // is 64 bytes and four locations.
                info.mySize = Mul(element->mySize, count);
                // A vector takes one location (two past four doubles); a matrix one per column.
                info.myLocations =
                    op == SpvOpTypeVector ? (info.mySize > 16 ? 2 : 1) : Mul(element->myLocations, count);
            }
            aFacts.myTypes[id] = std::move(info);
            break;
        }
        case SpvOpTypeImage:
        case SpvOpTypeSampledImage:
            // Opaque types add no bytes to a block and take one location.
            aFacts.myTypes[id] = {Kind::Image, 0, 1, 1, 0, id, {}};
            break;
        case SpvOpTypeSampler:
            aFacts.myTypes[id] = {Kind::Sampler, 0, 1, 1, 0, id, {}};
            break;
        case SpvOpTypeArray:
        case SpvOpTypeRuntimeArray: {
            const TypeInfo* element = aFacts.TypeOf(operand(1));
            // myBlock starts as the element id and becomes the element's own myBlock when that
            // element is known, so an array of arrays of a structure S reaches S.
            TypeInfo info{op == SpvOpTypeArray ? Kind::Array : Kind::RuntimeArray, 0, 0, 0, operand(1), operand(1), {}};
            if (op == SpvOpTypeArray)
            {
                const auto length = aFacts.myConstants.find(operand(2));
                // A length that is no recorded constant counts as Huge elements, so with any
                // nonzero stride the size check below refuses the array. A runtime array keeps a
                // count of 0 and a size of 0.
                info.myCount = length == aFacts.myConstants.end() ? Huge : std::min(length->second, Huge);
            }
            if (element)
            {
                // The stride is the larger of ArrayStride and the element's size: ten 4-byte
                // floats with an ArrayStride of 16 take 160 bytes.
                const std::uint64_t stride = std::max<std::uint64_t>(
                    decorations.Find(id, SpvDecorationArrayStride).value_or(0), element->mySize);
                info.mySize = Mul(stride, info.myCount);
                info.myLocations = Mul(element->myLocations, info.myCount);
                info.myBlock = element->myBlock;
                // Opaque arrays are counted by their elements.
                if (element->myKind == Kind::Image || element->myKind == Kind::Sampler)
                    info.myKind = element->myKind;
            }
            // Arrays are held to the larger block limit here; CheckVariables applies the limit of
            // the block kind the variable turns out to have.
            if (info.mySize > aFacts.LargestBlock(someLimits))
            {
                aOutProblem = fmt::format("an array of {} elements takes {} bytes, more than the largest block the "
                                          "GL has ({} bytes)",
                                          info.myCount, info.mySize, aFacts.LargestBlock(someLimits));
                return false;
            }
            aFacts.myTypes[id] = std::move(info);
            break;
        }
        case SpvOpTypeStruct: {
            TypeInfo info{Kind::Struct, 0, 0, 0, 0, id, {}};
            // The end of the member before; a member without an Offset is placed right after it.
            std::uint64_t running = 0;
            for (std::size_t member = 1; member < aModule.OperandCount(instruction); ++member)
            {
                const std::uint32_t memberType = operand(member);
                info.myMembers.push_back(memberType);
                const TypeInfo* memberInfo = aFacts.TypeOf(memberType);
                std::uint64_t size = memberInfo ? memberInfo->mySize : 0;
                const auto memberIndex = static_cast<std::uint32_t>(member - 1);
                if (const auto stride = decorations.FindMember(id, memberIndex, SpvDecorationMatrixStride);
                    stride && memberInfo && memberInfo->myKind == Kind::Matrix)
                    size = std::max(size, Mul(*stride, 4));
                const std::uint64_t offset =
                    decorations.FindMember(id, memberIndex, SpvDecorationOffset).value_or(running);
                running = Add(offset, size);
                // The size is the furthest end of any member, not the last one's, because offsets
                // need not rise: a 16-byte member at 0 after a 4-byte member at 16 gives 20.
                info.mySize = std::max(info.mySize, running);
                // A member of unknown type still counts one location.
                info.myLocations = Add(info.myLocations, memberInfo ? memberInfo->myLocations : 1);
            }
            aFacts.myTypes[id] = std::move(info);
            break;
        }
        case SpvOpTypePointer:
            // OpTypePointer's operands are the result id, the storage class and the pointee type.
            aFacts.myPointers[id] = {operand(1), operand(2)};
            break;
        case SpvOpConstant:
        case SpvOpSpecConstant: {
            // Operands 0 and 1 are the result type and id, so the value starts at operand 2.
            // Values are read as unsigned bits: a 32-bit constant of -1 reads as 4294967295, which
            // is out of range for any index.
            std::uint64_t value = operand(2);
            if (aModule.OperandCount(instruction) >= 4)
                value |= static_cast<std::uint64_t>(operand(3)) << 32;
            aFacts.myConstants[id] = value;
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// Variables pass: each variable's size against the GL's largest uniform or storage block, the
// locations of inputs and outputs against the stage's, bindings against the renderer's registers,
// and a geometry stage's output components in all. O(1) per variable, plus each structure type's
// member locations once per stage side (inputs, outputs), however many variables share it.
bool CheckVariables(const ValidatorModule& aModule, const ShaderLimits& someLimits, const ModuleFacts& aFacts,
                    std::string& aOutProblem)
{
    const Decorations& decorations = aFacts.myDecorations;
    const ShaderType stage = aFacts.myStage;
    // Names only the vertex and geometry stages; every other stage is called pixel, as the limit
    // switch below also treats it.
    const char* stageName = stage == ShaderType::Vertex     ? "vertex"
                            : stage == ShaderType::Geometry ? "geometry"
                                                            : "pixel";
    std::uint64_t outputComponents = 0;
    // The key is the structure type id shifted left once, with the low bit set for inputs, so a
    // structure used both as input and as output is checked once on each side.
    std::unordered_set<std::uint64_t> checkedMembers; // (structure type, input) whose members were checked
    for (const ValidatorInstruction& instruction : aModule.myInstructions)
    {
        if (instruction.myOpcode != SpvOpVariable)
            continue;
        const std::uint32_t id = instruction.myResult;
        // A variable's result type is its pointer type; a variable whose pointer type was not
        // recorded is skipped.
        const auto pointer = aFacts.myPointers.find(instruction.myType);
        if (pointer == aFacts.myPointers.end())
            continue;
        // OpVariable's operands are the result type, the result id and the storage class.
        const std::uint32_t storage = aModule.Operand(instruction, 2);
        const std::uint32_t pointee = pointer->second.second;
        const TypeInfo* info = aFacts.TypeOf(pointee);
        if (!info)
            continue;
        // The block itself (under any arrays) says whether it is a uniform or a storage block.
        const bool storageBlock =
            storage == SpvStorageClassStorageBuffer ||
            (storage == SpvStorageClassUniform && decorations.Find(info->myBlock, SpvDecorationBufferBlock));
        const std::uint64_t sizeLimit = storageBlock ? someLimits.myStorageBlockSize : someLimits.myUniformBlockSize;
        // Every variable whose type has a size is held to a block limit here, whatever its storage
        // class.
        if (info->mySize > sizeLimit)
        {
            aOutProblem =
                fmt::format("the variable with id {} takes {} bytes, more than the GL's largest {} block ({} bytes)",
                            id, info->mySize, storageBlock ? "storage" : "uniform", sizeLimit);
            return false;
        }

        if (storage == SpvStorageClassInput || storage == SpvStorageClassOutput)
        {
            const bool input = storage == SpvStorageClassInput;
            std::uint32_t limit = 0;
            switch (stage)
            {
            case ShaderType::Vertex:
                limit = input ? someLimits.myVertexInputs : someLimits.myVertexOutputs;
                break;
            case ShaderType::Geometry:
                limit = input ? someLimits.myGeometryInputs : someLimits.myGeometryOutputs;
                break;
            default:
                limit = input ? someLimits.myPixelInputs : someLimits.myPixelOutputs;
                break;
            }
            // A geometry input is an array over the primitive's vertices; each takes the same
            // locations.
            const TypeInfo* perVertex = info;
            std::uint32_t perVertexType = pointee;
            // Only one element is counted, so an input of three vertices of a 4-float vector takes
            // one location, not three.
            if (stage == ShaderType::Geometry && input && info->myKind == Kind::Array)
            {
                perVertexType = info->myElement;
                perVertex = aFacts.TypeOf(perVertexType);
            }
            if (!input)
                outputComponents = Add(outputComponents, perVertex ? perVertex->mySize / 4 : 0);
            auto checkLocation = [&](std::uint32_t aLocation, std::uint64_t aCount) {
                // The type's locations must end at or below the stage's count: with 16 locations,
                // a 2-location type at location 14 ends at 16 and passes, while one at location 15
                // is refused.
                if (Add(aLocation, aCount) <= limit)
                    return true;
                aOutProblem = fmt::format("{} (id {}) at location {} takes {} locations; the {} stage has {}",
                                          input ? "an input" : "an output", id, aLocation, aCount, stageName, limit);
                return false;
            };
            if (const auto location = decorations.Find(id, SpvDecorationLocation))
            {
                if (!checkLocation(*location, perVertex ? perVertex->myLocations : 1))
                    return false;
            }
            if (perVertex && perVertex->myKind == Kind::Struct &&
                checkedMembers.insert((std::uint64_t{perVertexType} << 1) | (input ? 1u : 0u)).second)
            {
                for (std::uint32_t member = 0; member < perVertex->myMembers.size(); ++member)
                {
                    const auto location = decorations.FindMember(perVertexType, member, SpvDecorationLocation);
                    const TypeInfo* memberInfo = aFacts.TypeOf(perVertex->myMembers[member]);
                    if (location && !checkLocation(*location, memberInfo ? memberInfo->myLocations : 1))
                        return false;
                }
            }
        }

        if (const auto binding = decorations.Find(id, SpvDecorationBinding))
        {
            // Uniform blocks take b registers, samplers s registers, textures and storage buffers
            // t registers; an array takes one per element.
            std::uint32_t registers = GraphicsCommandList::TextureRegisterCount;
            const char* kind = "t";
            if (storage == SpvStorageClassUniform && !storageBlock)
            {
                registers = GraphicsCommandList::ConstantBufferRegisterCount;
                kind = "b";
            }
            else if (info->myKind == Kind::Sampler)
            {
                registers = GraphicsCommandList::SamplerRegisterCount;
                kind = "s";
            }
            // Arrays, images and samplers in UniformConstant take one register per element, and at
            // least one, so a lone image or a runtime array takes one. Eight samplers bound at s10
            // need registers s10 through s17.
            const std::uint64_t count =
                (info->myKind == Kind::Array || info->myKind == Kind::Image || info->myKind == Kind::Sampler) &&
                        storage == SpvStorageClassUniformConstant
                    ? std::max<std::uint64_t>(info->myCount, 1)
                    : 1;
            if (Add(*binding, count) > registers)
            {
                aOutProblem = fmt::format(
                    "the variable with id {} is bound at {}{} for {} registers; the renderer has {}0 to {}{}", id, kind,
                    *binding, count, kind, kind, registers - 1);
                return false;
            }
        }
    }
    // With 64 output vertices and outputs of 16 components, 64 × 16 = 1024 components are compared
    // with the GL's total.
    if (stage == ShaderType::Geometry &&
        Mul(aFacts.myOutputVertices, outputComponents) > someLimits.myGeometryTotalOutputComponents)
    {
        aOutProblem =
            fmt::format("the geometry stage writes {} vertices of {} components; the GL takes {} "
                        "components in all",
                        aFacts.myOutputVertices, outputComponents, someLimits.myGeometryTotalOutputComponents);
        return false;
    }
    return true;
}

// Access-chain pass: every constant index against the length of the array, vector or matrix it
// indexes. O(1) per index.
bool CheckAccessChains(const ValidatorModule& aModule, const ModuleFacts& aFacts, std::string& aOutProblem)
{
    // Result ids map to their types as the walk meets them, so the base of a chain is found only
    // when its definition comes earlier in the module.
    std::unordered_map<std::uint32_t, std::uint32_t> resultTypes;
    for (const ValidatorInstruction& instruction : aModule.myInstructions)
    {
        if (instruction.myResult != 0 && instruction.myType != 0)
            resultTypes[instruction.myResult] = instruction.myType;
        const std::uint32_t op = instruction.myOpcode;
        if (op != SpvOpAccessChain && op != SpvOpInBoundsAccessChain && op != SpvOpPtrAccessChain)
            continue;
        // Operands 0 to 2 are the result type, the result id and the base pointer; a base that is
        // not a pointer is skipped.
        const auto baseType = resultTypes.find(aModule.Operand(instruction, 2));
        if (baseType == resultTypes.end())
            continue;
        const auto pointer = aFacts.myPointers.find(baseType->second);
        if (pointer == aFacts.myPointers.end())
            continue;
        // The walk starts at the pointee type and steps one type per index.
        std::uint32_t current = pointer->second.second;
        // OpPtrAccessChain's first index steps over whole elements of the base.
        for (std::size_t index = op == SpvOpPtrAccessChain ? 4 : 3; index < aModule.OperandCount(instruction); ++index)
        {
            const TypeInfo* info = aFacts.TypeOf(current);
            if (!info)
                break;
            const auto constant = aFacts.myConstants.find(aModule.Operand(instruction, index));
            const bool bounded =
                info->myKind == Kind::Array || info->myKind == Kind::Vector || info->myKind == Kind::Matrix;
            // Only constant indices are bounded; an index computed at run time is not in
            // myConstants and passes. A 4-component vector indexed by the constant 4 is refused.
            if (bounded && constant != aFacts.myConstants.end() && constant->second >= info->myCount)
            {
                aOutProblem =
                    fmt::format("an access chain (result {}) takes element {} of a type with {}", instruction.myResult,
                                static_cast<std::int64_t>(constant->second), info->myCount);
                return false;
            }
            if (info->myKind == Kind::Struct)
            {
                // A structure index must be a constant in range for the walk to go on; otherwise
                // the rest of the chain is left unchecked.
                if (constant == aFacts.myConstants.end() || constant->second >= info->myMembers.size())
                    break;
                current = info->myMembers[constant->second];
            }
            else
            {
                // Arrays, vectors and matrices step to their element. Other kinds have myElement
                // 0, which TypeOf does not find, so the next step ends the walk.
                current = info->myElement;
            }
        }
    }
    return true;
}
} // namespace

namespace SpirvValidator
{
bool CheckMembers(const std::uint32_t* someWords, std::size_t aWordCount, std::string& aOutProblem)
{
    if (someWords == nullptr || aWordCount < HeaderWords)
    {
        aOutProblem = "the module is shorter than SPIR-V's header";
        return false;
    }
    // Decorations come before the types in a module, so the uses are checked after the walk.
    std::unordered_map<std::uint32_t, std::uint32_t> memberCounts;
    std::vector<MemberUse> uses;
    // Steps through the instructions by their own word counts, starting after the header.
    for (std::size_t at = HeaderWords; at < aWordCount;)
    {
        // The high 16 bits of an instruction's first word hold its word count and the low 16 bits
        // its opcode.
        const std::uint32_t wordCount = someWords[at] >> SpvWordCountShift;
        const std::uint32_t opcode = someWords[at] & SpvOpCodeMask;
        // A count of 0 would never move the walk forward, and a count past the end would read
        // beyond the module. Since at is below aWordCount, the subtraction cannot wrap.
        if (wordCount == 0 || wordCount > aWordCount - at)
        {
            aOutProblem = fmt::format("the instruction at word {} has a word count of {}, which leaves the module", at,
                                      wordCount);
            return false;
        }
        const std::uint32_t* operands = someWords + at + 1;
        const std::uint32_t operandCount = wordCount - 1;
        switch (opcode)
        {
        case SpvOpTypeStruct:
            if (operandCount >= 1)
                memberCounts[operands[0]] = operandCount - 1;
            break;
        case SpvOpMemberName:
        case SpvOpMemberDecorate:
        case SpvOpMemberDecorateString:
            if (operandCount < 2)
            {
                aOutProblem = fmt::format("the member instruction (opcode {}) at word {} is too short", opcode, at);
                return false;
            }
            // Uses are kept and checked after the walk, because a member instruction comes before
            // the structure type it names.
            uses.push_back({at, opcode, operands[0], operands[1]});
            break;
        case SpvOpDecorationGroup:
        case SpvOpGroupDecorate:
        case SpvOpGroupMemberDecorate:
            // Every reader copies a group's decorations to each of its targets: a group of n applied
            // to n targets costs n^2 however short the module. The compiler never writes groups.
            aOutProblem = fmt::format("it uses a decoration group (opcode {} at word {}), which the engine's "
                                      "compiler never writes",
                                      opcode, at);
            return false;
        default:
            break;
        }
        at += wordCount;
    }
    for (const MemberUse& use : uses)
    {
        const auto found = memberCounts.find(use.myStruct);
        if (found == memberCounts.end())
        {
            aOutProblem =
                fmt::format("the member instruction (opcode {}) at word {} names id {}, which is no structure "
                            "type",
                            use.myOpcode, use.myWord, use.myStruct);
            return false;
        }
        // The index must be below the count: a structure with 3 members accepts members 0 to 2.
        if (use.myMember >= found->second)
        {
            aOutProblem = fmt::format("the member instruction (opcode {}) at word {} names member {} of structure {}, "
                                      "which has {} members",
                                      use.myOpcode, use.myWord, use.myMember, use.myStruct, found->second);
            return false;
        }
    }
    return true;
}

bool CheckLimits(const std::uint32_t* someWords, std::size_t aWordCount, const ShaderLimits& someLimits,
                 std::string& aOutProblem)
{
    ValidatorModule module;
    spv_diagnostic raw = nullptr;
    // No header callback is passed; each instruction goes to KeepValidatorInstruction, and the
    // diagnostic is taken over by the unique_ptr on the next line.
    const spv_result_t parsed =
        spvBinaryParse(ValidationContext(), &module, someWords, aWordCount, nullptr, &KeepValidatorInstruction, &raw);
    std::unique_ptr<spv_diagnostic_t, ValidatorDiagnosticDeleter> diagnostic(raw);
    if (parsed != SPV_SUCCESS)
    {
        // SPIR-V Tools' own message when there is one, otherwise a fixed sentence.
        aOutProblem = diagnostic && diagnostic->error ? diagnostic->error : "the module cannot be parsed";
        return false;
    }
    // Decorations come before the types, the types before the variables, the variables before the
    // functions whose access chains use them: each pass reads what the one before it learnt.
    ModuleFacts facts;
    return CheckDecorations(module, someLimits, facts, aOutProblem) &&
           CheckStage(module, someLimits, facts, aOutProblem) && CheckTypes(module, someLimits, facts, aOutProblem) &&
           CheckVariables(module, someLimits, facts, aOutProblem) && CheckAccessChains(module, facts, aOutProblem);
}

bool Validate(const void* aBytes, std::size_t aByteCount, std::string& aOutProblem)
{
    // Bytes that are not whole words or lack the magic number give an empty vector, which is
    // refused before any parsing.
    const std::vector<std::uint32_t> words = ShaderReflector::ToWords(aBytes, aByteCount);
    if (words.empty())
    {
        aOutProblem = "not whole 32-bit words starting with SPIR-V's magic number";
        return false;
    }
    // Runs before the SPIR-V Tools validator, so decoration groups and bad member indices are
    // refused before that validator walks the module.
    if (!CheckMembers(words.data(), words.size(), aOutProblem))
        return false;
    std::unique_ptr<spv_validator_options_t, ValidatorOptionsDeleter> options(spvValidatorOptionsCreate());
    // HLSL's constant-buffer packing is kept (the compiler's hlsl offsets), which Vulkan's block
    // rules do not describe; GL reads the blocks by those offsets.
    spvValidatorOptionsSetSkipBlockLayout(options.get(), true);
    spv_const_binary_t binary{words.data(), words.size()};
    spv_diagnostic raw = nullptr;
    const spv_result_t result = spvValidateWithOptions(ValidationContext(), options.get(), &binary, &raw);
    std::unique_ptr<spv_diagnostic_t, ValidatorDiagnosticDeleter> diagnostic(raw);
    // The limits are checked only once the module has passed the validator, against
    // ShaderLimits::Current().
    if (result == SPV_SUCCESS)
        return CheckLimits(words.data(), words.size(), ShaderLimits::Current(), aOutProblem);
    aOutProblem = diagnostic && diagnostic->error ? diagnostic->error : "the SPIR-V validator refused the module";
    // Trailing newlines and spaces are cut from the validator's message, so the problem ends on
    // its last word.
    while (!aOutProblem.empty() && (aOutProblem.back() == '\n' || aOutProblem.back() == ' '))
        aOutProblem.pop_back();
    return false;
}
} // namespace SpirvValidator
