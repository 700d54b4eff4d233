#include "graphics/rhi/SpirvValidator.h"

#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/ShaderLimits.h"
#include "graphics/rhi/ShaderReflector.h"

#include <spirv-tools/libspirv.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// The compiler's target; one context for the process, only read by validations.
spv_const_context ValidationContext()
{
    static const spv_context context = spvContextCreate(SPV_ENV_VULKAN_1_0);
    return context;
}

struct ValidatorOptionsDeleter
{
    void operator()(spv_validator_options anOptions) const { spvValidatorOptionsDestroy(anOptions); }
};
struct ValidatorDiagnosticDeleter
{
    void operator()(spv_diagnostic aDiagnostic) const { spvDiagnosticDestroy(aDiagnostic); }
};

constexpr std::size_t HeaderWords = 5;
constexpr std::uint32_t OpMemberName = 6;
constexpr std::uint32_t OpTypeStruct = 30;
constexpr std::uint32_t OpMemberDecorate = 72;
constexpr std::uint32_t OpDecorationGroup = 73;
constexpr std::uint32_t OpGroupDecorate = 74;
constexpr std::uint32_t OpGroupMemberDecorate = 75;
constexpr std::uint32_t OpMemberDecorateString = 5633;

// One (structure, member) pair that an instruction names.
struct MemberUse
{
    std::size_t myWord;
    std::uint32_t myOpcode;
    std::uint32_t myStruct;
    std::uint32_t myMember;
};
} // namespace

namespace
{
constexpr std::uint32_t OpEntryPoint = 15;
constexpr std::uint32_t OpExecutionMode = 16;
constexpr std::uint32_t OpTypeBool = 20;
constexpr std::uint32_t OpTypeInt = 21;
constexpr std::uint32_t OpTypeFloat = 22;
constexpr std::uint32_t OpTypeVector = 23;
constexpr std::uint32_t OpTypeMatrix = 24;
constexpr std::uint32_t OpTypeImage = 25;
constexpr std::uint32_t OpTypeSampler = 26;
constexpr std::uint32_t OpTypeSampledImage = 27;
constexpr std::uint32_t OpTypeArray = 28;
constexpr std::uint32_t OpTypeRuntimeArray = 29;
constexpr std::uint32_t OpTypePointer = 32;
constexpr std::uint32_t OpConstant = 43;
constexpr std::uint32_t OpSpecConstant = 50;
constexpr std::uint32_t OpVariable = 59;
constexpr std::uint32_t OpAccessChain = 65;
constexpr std::uint32_t OpInBoundsAccessChain = 66;
constexpr std::uint32_t OpPtrAccessChain = 67;
constexpr std::uint32_t OpDecorate = 71;

constexpr std::uint32_t ModelVertex = 0;
constexpr std::uint32_t ModelGeometry = 3;

constexpr std::uint32_t ModeInvocations = 0;
constexpr std::uint32_t ModeOutputVertices = 26;

constexpr std::uint32_t ClassUniformConstant = 0;
constexpr std::uint32_t ClassInput = 1;
constexpr std::uint32_t ClassUniform = 2;
constexpr std::uint32_t ClassOutput = 3;
constexpr std::uint32_t ClassStorageBuffer = 12;

constexpr std::uint32_t DecorationBufferBlock = 3;
constexpr std::uint32_t DecorationArrayStride = 6;
constexpr std::uint32_t DecorationMatrixStride = 7;
constexpr std::uint32_t DecorationStream = 29;
constexpr std::uint32_t DecorationLocation = 30;
constexpr std::uint32_t DecorationComponent = 31;
constexpr std::uint32_t DecorationIndex = 32;
constexpr std::uint32_t DecorationBinding = 33;
constexpr std::uint32_t DecorationDescriptorSet = 34;
constexpr std::uint32_t DecorationOffset = 35;

// Sizes saturate far above every limit, so crafted lengths cannot wrap around.
constexpr std::uint64_t Huge = std::uint64_t{1} << 48;
std::uint64_t Add(std::uint64_t a, std::uint64_t b)
{
    return std::min(a + b, Huge);
}
std::uint64_t Mul(std::uint64_t a, std::uint64_t b)
{
    return (a != 0 && b > Huge / a) ? Huge : std::min(a * b, Huge);
}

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

struct TypeInfo
{
    Kind myKind = Kind::Other;
    std::uint64_t mySize = 0;      // bytes, by the module's offsets and strides
    std::uint64_t myLocations = 0; // locations an input or output of the type takes
    std::uint64_t myCount = 0;     // an array's length, a vector's components, a matrix's columns
    std::uint32_t myElement = 0;   // an array's, vector's or matrix's element type
    std::vector<std::uint32_t> myMembers;
};

struct Decorations
{
    // target -> (decoration, first literal); member decorations keyed by (struct, member).
    std::unordered_multimap<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> myOfId;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::pair<std::uint32_t, std::uint32_t>>> myOfMember;

    std::optional<std::uint32_t> Find(std::uint32_t anId, std::uint32_t aDecoration) const
    {
        const auto [begin, end] = myOfId.equal_range(anId);
        for (auto it = begin; it != end; ++it)
        {
            if (it->second.first == aDecoration)
                return it->second.second;
        }
        return std::nullopt;
    }
    std::optional<std::uint32_t> FindMember(std::uint32_t aStruct, std::uint32_t aMember,
                                            std::uint32_t aDecoration) const
    {
        const auto found = myOfMember.find({aStruct, aMember});
        if (found == myOfMember.end())
            return std::nullopt;
        for (const auto& [decoration, value] : found->second)
        {
            if (decoration == aDecoration)
                return value;
        }
        return std::nullopt;
    }
};

struct ParsedInstruction
{
    std::uint32_t myOpcode;
    std::uint32_t myType;
    std::uint32_t myResult;
    std::size_t myFirstWord; // into ParsedModule::myWords, the opcode word
    std::size_t myWordCount;
};

struct ParsedModule
{
    std::vector<std::uint32_t> myWords;
    std::vector<ParsedInstruction> myInstructions;
};

spv_result_t KeepInstruction(void* aUserData, const spv_parsed_instruction_t* anInstruction)
{
    auto& module = *static_cast<ParsedModule*>(aUserData);
    module.myInstructions.push_back({anInstruction->opcode, anInstruction->type_id, anInstruction->result_id,
                                     module.myWords.size(), anInstruction->num_words});
    module.myWords.insert(module.myWords.end(), anInstruction->words, anInstruction->words + anInstruction->num_words);
    return SPV_SUCCESS;
}

// The decoration checks that need no target: values no target of the renderer can take.
bool CheckDecorationValue(std::uint32_t aDecoration, std::uint32_t aValue, const ShaderLimits& someLimits,
                          std::string& aOutProblem)
{
    const std::uint64_t largestBlock = std::max(someLimits.myUniformBlockSize, someLimits.myStorageBlockSize);
    switch (aDecoration)
    {
    case DecorationComponent:
        if (aValue > 3)
        {
            aOutProblem = fmt::format("a Component decoration of {}, where a location has components 0 to 3", aValue);
            return false;
        }
        return true;
    case DecorationDescriptorSet:
        if (aValue != 0)
        {
            aOutProblem = fmt::format("a DescriptorSet decoration of {}, where the renderer binds set 0 only", aValue);
            return false;
        }
        return true;
    case DecorationOffset:
    case DecorationArrayStride:
    case DecorationMatrixStride:
        if (aValue >= largestBlock)
        {
            aOutProblem = fmt::format("{} decoration of {} bytes, beyond the largest block the GL has ({} bytes)",
                                      aDecoration == DecorationOffset        ? "an Offset"
                                      : aDecoration == DecorationArrayStride ? "an ArrayStride"
                                                                             : "a MatrixStride",
                                      aValue, largestBlock);
            return false;
        }
        return true;
    case DecorationIndex:
        if (aValue > 1)
        {
            aOutProblem = fmt::format("an Index decoration of {}, where blending has sources 0 and 1", aValue);
            return false;
        }
        return true;
    case DecorationStream:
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
    for (std::size_t at = HeaderWords; at < aWordCount;)
    {
        const std::uint32_t wordCount = someWords[at] >> 16;
        const std::uint32_t opcode = someWords[at] & 0xFFFFu;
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
        case OpTypeStruct:
            if (operandCount >= 1)
                memberCounts[operands[0]] = operandCount - 1;
            break;
        case OpMemberName:
        case OpMemberDecorate:
        case OpMemberDecorateString:
            if (operandCount < 2)
            {
                aOutProblem = fmt::format("the member instruction (opcode {}) at word {} is too short", opcode, at);
                return false;
            }
            uses.push_back({at, opcode, operands[0], operands[1]});
            break;
        case OpDecorationGroup:
        case OpGroupDecorate:
        case OpGroupMemberDecorate:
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
    ParsedModule module;
    spv_diagnostic raw = nullptr;
    const spv_result_t parsed =
        spvBinaryParse(ValidationContext(), &module, someWords, aWordCount, nullptr, &KeepInstruction, &raw);
    std::unique_ptr<spv_diagnostic_t, ValidatorDiagnosticDeleter> diagnostic(raw);
    if (parsed != SPV_SUCCESS)
    {
        aOutProblem = diagnostic && diagnostic->error ? diagnostic->error : "the module cannot be parsed";
        return false;
    }
    auto operand = [&](const ParsedInstruction& anInstruction, std::size_t anIndex) -> std::uint32_t {
        return anIndex + 1 < anInstruction.myWordCount ? module.myWords[anInstruction.myFirstWord + 1 + anIndex] : 0;
    };
    auto operandCount = [](const ParsedInstruction& anInstruction) { return anInstruction.myWordCount - 1; };

    // Decorations first: they come before the types. A decoration group would be copied to each of
    // its targets, work beyond the module's size: refused, as CheckMembers does.
    Decorations decorations;
    for (const ParsedInstruction& instruction : module.myInstructions)
    {
        if (instruction.myOpcode == OpDecorationGroup || instruction.myOpcode == OpGroupDecorate ||
            instruction.myOpcode == OpGroupMemberDecorate)
        {
            aOutProblem = "it uses a decoration group, which the engine's compiler never writes";
            return false;
        }
        if (instruction.myOpcode == OpDecorate && operandCount(instruction) >= 2)
        {
            const std::uint32_t value = operandCount(instruction) >= 3 ? operand(instruction, 2) : 0;
            if (!CheckDecorationValue(operand(instruction, 1), value, someLimits, aOutProblem))
                return false;
            decorations.myOfId.emplace(operand(instruction, 0), std::pair{operand(instruction, 1), value});
        }
        else if (instruction.myOpcode == OpMemberDecorate && operandCount(instruction) >= 3)
        {
            const std::uint32_t value = operandCount(instruction) >= 4 ? operand(instruction, 3) : 0;
            if (!CheckDecorationValue(operand(instruction, 2), value, someLimits, aOutProblem))
                return false;
            decorations.myOfMember[{operand(instruction, 0), operand(instruction, 1)}].emplace_back(
                operand(instruction, 2), value);
        }
    }

    std::unordered_map<std::uint32_t, TypeInfo> types;
    std::unordered_map<std::uint32_t, std::uint64_t> constants;
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> pointers; // class, pointee
    std::unordered_map<std::uint32_t, std::uint32_t> resultTypes;
    std::uint32_t model = ModelVertex;
    std::uint64_t outputVertices = 0;
    std::uint64_t outputComponents = 0;
    auto typeOf = [&](std::uint32_t anId) -> const TypeInfo* {
        const auto found = types.find(anId);
        return found == types.end() ? nullptr : &found->second;
    };

    for (const ParsedInstruction& instruction : module.myInstructions)
    {
        if (instruction.myResult != 0 && instruction.myType != 0)
            resultTypes[instruction.myResult] = instruction.myType;
        const std::uint32_t op = instruction.myOpcode;
        const std::uint32_t id = instruction.myResult;
        switch (op)
        {
        case OpEntryPoint:
            model = operand(instruction, 0);
            break;
        case OpExecutionMode: {
            const std::uint32_t mode = operand(instruction, 1);
            const std::uint32_t value = operand(instruction, 2);
            if (mode == ModeInvocations && value > someLimits.myGeometryInvocations)
            {
                aOutProblem = fmt::format("the geometry stage asks for {} invocations; the GL runs at most {}", value,
                                          someLimits.myGeometryInvocations);
                return false;
            }
            if (mode == ModeOutputVertices)
            {
                if (value > someLimits.myGeometryOutputVertices)
                {
                    aOutProblem = fmt::format("the geometry stage writes up to {} vertices; the GL takes at most {}",
                                              value, someLimits.myGeometryOutputVertices);
                    return false;
                }
                outputVertices = value;
            }
            break;
        }
        case OpTypeBool:
            types[id] = {Kind::Scalar, 4, 1, 1, 0, {}};
            break;
        case OpTypeInt:
        case OpTypeFloat:
            types[id] = {Kind::Scalar,
                         std::max<std::uint64_t>(operand(instruction, 1) / 8, 1),
                         operand(instruction, 1) > 32 ? 2u : 1u,
                         1,
                         0,
                         {}};
            break;
        case OpTypeVector:
        case OpTypeMatrix: {
            const TypeInfo* element = typeOf(operand(instruction, 1));
            const std::uint64_t count = operand(instruction, 2);
            TypeInfo info{op == OpTypeVector ? Kind::Vector : Kind::Matrix, 0, 0, count, operand(instruction, 1), {}};
            if (element)
            {
                info.mySize = Mul(element->mySize, count);
                // A vector takes one location (two past four doubles); a matrix one per column.
                info.myLocations = op == OpTypeVector ? (info.mySize > 16 ? 2 : 1) : Mul(element->myLocations, count);
            }
            types[id] = std::move(info);
            break;
        }
        case OpTypeImage:
        case OpTypeSampledImage:
            types[id] = {Kind::Image, 0, 1, 1, 0, {}};
            break;
        case OpTypeSampler:
            types[id] = {Kind::Sampler, 0, 1, 1, 0, {}};
            break;
        case OpTypeArray:
        case OpTypeRuntimeArray: {
            const TypeInfo* element = typeOf(operand(instruction, 1));
            TypeInfo info{op == OpTypeArray ? Kind::Array : Kind::RuntimeArray, 0, 0, 0, operand(instruction, 1), {}};
            if (op == OpTypeArray)
            {
                const auto length = constants.find(operand(instruction, 2));
                info.myCount = length == constants.end() ? Huge : std::min(length->second, Huge);
            }
            if (element)
            {
                const std::uint64_t stride =
                    std::max<std::uint64_t>(decorations.Find(id, DecorationArrayStride).value_or(0), element->mySize);
                info.mySize = Mul(stride, info.myCount);
                info.myLocations = Mul(element->myLocations, info.myCount);
                // Opaque arrays are counted by their elements.
                if (element->myKind == Kind::Image || element->myKind == Kind::Sampler)
                    info.myKind = element->myKind;
            }
            if (info.mySize > std::max(someLimits.myUniformBlockSize, someLimits.myStorageBlockSize))
            {
                aOutProblem = fmt::format("an array of {} elements takes {} bytes, more than the largest block the "
                                          "GL has ({} bytes)",
                                          info.myCount, info.mySize,
                                          std::max(someLimits.myUniformBlockSize, someLimits.myStorageBlockSize));
                return false;
            }
            types[id] = std::move(info);
            break;
        }
        case OpTypeStruct: {
            TypeInfo info{Kind::Struct, 0, 0, 0, 0, {}};
            std::uint64_t running = 0;
            for (std::size_t member = 1; member < operandCount(instruction); ++member)
            {
                const std::uint32_t memberType = operand(instruction, member);
                info.myMembers.push_back(memberType);
                const TypeInfo* memberInfo = typeOf(memberType);
                std::uint64_t size = memberInfo ? memberInfo->mySize : 0;
                const auto memberIndex = static_cast<std::uint32_t>(member - 1);
                if (const auto stride = decorations.FindMember(id, memberIndex, DecorationMatrixStride);
                    stride && memberInfo && memberInfo->myKind == Kind::Matrix)
                    size = std::max(size, Mul(*stride, 4));
                const std::uint64_t offset =
                    decorations.FindMember(id, memberIndex, DecorationOffset).value_or(running);
                running = Add(offset, size);
                info.mySize = std::max(info.mySize, running);
                info.myLocations = Add(info.myLocations, memberInfo ? memberInfo->myLocations : 1);
            }
            types[id] = std::move(info);
            break;
        }
        case OpTypePointer:
            pointers[id] = {operand(instruction, 1), operand(instruction, 2)};
            break;
        case OpConstant:
        case OpSpecConstant: {
            std::uint64_t value = operand(instruction, 2);
            if (operandCount(instruction) >= 4)
                value |= static_cast<std::uint64_t>(operand(instruction, 3)) << 32;
            constants[id] = value;
            break;
        }
        case OpVariable: {
            const auto pointer = pointers.find(instruction.myType);
            if (pointer == pointers.end())
                break;
            const std::uint32_t storage = operand(instruction, 2);
            const std::uint32_t pointee = pointer->second.second;
            const TypeInfo* info = typeOf(pointee);
            if (!info)
                break;
            // The block itself (under any arrays) says whether it is a uniform or a storage block.
            std::uint32_t blockType = pointee;
            while (typeOf(blockType) &&
                   (typeOf(blockType)->myKind == Kind::Array || typeOf(blockType)->myKind == Kind::RuntimeArray))
                blockType = typeOf(blockType)->myElement;
            const bool storageBlock = storage == ClassStorageBuffer ||
                                      (storage == ClassUniform && decorations.Find(blockType, DecorationBufferBlock));
            const std::uint64_t sizeLimit =
                storageBlock ? someLimits.myStorageBlockSize : someLimits.myUniformBlockSize;
            if (info->mySize > sizeLimit)
            {
                aOutProblem = fmt::format(
                    "the variable with id {} takes {} bytes, more than the GL's largest {} block ({} bytes)", id,
                    info->mySize, storageBlock ? "storage" : "uniform", sizeLimit);
                return false;
            }

            if (storage == ClassInput || storage == ClassOutput)
            {
                const bool input = storage == ClassInput;
                std::uint32_t limit = 0;
                switch (model)
                {
                case ModelVertex:
                    limit = input ? someLimits.myVertexInputs : someLimits.myVertexOutputs;
                    break;
                case ModelGeometry:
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
                if (model == ModelGeometry && input && info->myKind == Kind::Array)
                {
                    perVertexType = info->myElement;
                    perVertex = typeOf(perVertexType);
                }
                if (!input)
                    outputComponents = Add(outputComponents, perVertex ? perVertex->mySize / 4 : 0);
                auto checkLocation = [&](std::uint32_t aLocation, std::uint64_t aCount) {
                    if (Add(aLocation, aCount) <= limit)
                        return true;
                    aOutProblem = fmt::format("{} (id {}) at location {} takes {} locations; the {} stage has {}",
                                              input ? "an input" : "an output", id, aLocation, aCount,
                                              model == ModelVertex     ? "vertex"
                                              : model == ModelGeometry ? "geometry"
                                                                       : "pixel",
                                              limit);
                    return false;
                };
                if (const auto location = decorations.Find(id, DecorationLocation))
                {
                    if (!checkLocation(*location, perVertex ? perVertex->myLocations : 1))
                        return false;
                }
                if (perVertex && perVertex->myKind == Kind::Struct)
                {
                    for (std::uint32_t member = 0; member < perVertex->myMembers.size(); ++member)
                    {
                        const auto location = decorations.FindMember(perVertexType, member, DecorationLocation);
                        const TypeInfo* memberInfo = typeOf(perVertex->myMembers[member]);
                        if (location && !checkLocation(*location, memberInfo ? memberInfo->myLocations : 1))
                            return false;
                    }
                }
            }

            if (const auto binding = decorations.Find(id, DecorationBinding))
            {
                // Uniform blocks take b registers, samplers s registers, textures and storage
                // buffers t registers; an array takes one per element.
                std::uint32_t registers = GraphicsCommandList::TextureRegisterCount;
                const char* kind = "t";
                if (storage == ClassUniform && !storageBlock)
                {
                    registers = GraphicsCommandList::ConstantBufferRegisterCount;
                    kind = "b";
                }
                else if (info->myKind == Kind::Sampler)
                {
                    registers = GraphicsCommandList::SamplerRegisterCount;
                    kind = "s";
                }
                const std::uint64_t count =
                    (info->myKind == Kind::Array || info->myKind == Kind::Image || info->myKind == Kind::Sampler) &&
                            storage == ClassUniformConstant
                        ? std::max<std::uint64_t>(info->myCount, 1)
                        : 1;
                if (Add(*binding, count) > registers)
                {
                    aOutProblem = fmt::format(
                        "the variable with id {} is bound at {}{} for {} registers; the renderer has {}0 to "
                        "{}{}",
                        id, kind, *binding, count, kind, kind, registers - 1);
                    return false;
                }
            }
            break;
        }
        case OpAccessChain:
        case OpInBoundsAccessChain:
        case OpPtrAccessChain: {
            const auto baseType = resultTypes.find(operand(instruction, 2));
            if (baseType == resultTypes.end())
                break;
            const auto pointer = pointers.find(baseType->second);
            if (pointer == pointers.end())
                break;
            std::uint32_t current = pointer->second.second;
            // OpPtrAccessChain's first index steps over whole elements of the base.
            for (std::size_t index = op == OpPtrAccessChain ? 4 : 3; index < operandCount(instruction); ++index)
            {
                const TypeInfo* info = typeOf(current);
                if (!info)
                    break;
                const auto constant = constants.find(operand(instruction, index));
                const bool bounded =
                    info->myKind == Kind::Array || info->myKind == Kind::Vector || info->myKind == Kind::Matrix;
                if (bounded && constant != constants.end() && constant->second >= info->myCount)
                {
                    aOutProblem = fmt::format("an access chain (result {}) takes element {} of a type with {}", id,
                                              static_cast<std::int64_t>(constant->second), info->myCount);
                    return false;
                }
                if (info->myKind == Kind::Struct)
                {
                    if (constant == constants.end() || constant->second >= info->myMembers.size())
                        break;
                    current = info->myMembers[constant->second];
                }
                else
                {
                    current = info->myElement;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    if (model == ModelGeometry && Mul(outputVertices, outputComponents) > someLimits.myGeometryTotalOutputComponents)
    {
        aOutProblem = fmt::format("the geometry stage writes {} vertices of {} components; the GL takes {} "
                                  "components in all",
                                  outputVertices, outputComponents, someLimits.myGeometryTotalOutputComponents);
        return false;
    }
    return true;
}

bool Validate(const void* aBytes, std::size_t aByteCount, std::string& aOutProblem)
{
    const std::vector<std::uint32_t> words = ShaderReflector::ToWords(aBytes, aByteCount);
    if (words.empty())
    {
        aOutProblem = "not whole 32-bit words starting with SPIR-V's magic number";
        return false;
    }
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
    if (result == SPV_SUCCESS)
        return CheckLimits(words.data(), words.size(), ShaderLimits::Current(), aOutProblem);
    aOutProblem = diagnostic && diagnostic->error ? diagnostic->error : "the SPIR-V validator refused the module";
    while (!aOutProblem.empty() && (aOutProblem.back() == '\n' || aOutProblem.back() == ' '))
        aOutProblem.pop_back();
    return false;
}
} // namespace SpirvValidator
