#pragma once
// The curve of a timed movement; camera sequences and script pins name it.
// The tables have internal linkage: each including file builds its own copy before main and only
// reads it afterwards, so any thread may use them without locking.

#include <cstdint>
#include <string>
#include <unordered_map>

// Linear, then In, Out and InOut of each family. Stored in one byte.
enum class EasingType : std::uint8_t
{
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InQuart = 7,
    OutQuart = 8,
    InOutQuart = 9,
    InQuint = 10,
    OutQuint = 11,
    InOutQuint = 12,
    InSine = 13,
    OutSine = 14,
    InOutSine = 15,
    InExpo = 16,
    OutExpo = 17,
    InOutExpo = 18,
    InCirc = 19,
    OutCirc = 20,
    InOutCirc = 21,
    InBack = 22,
    OutBack = 23,
    InOutBack = 24,
    InElastic = 25,
    OutElastic = 26,
    InOutElastic = 27,
    InBounce = 28,
    OutBounce = 29,
    InOutBounce = 30,
};

namespace
{
const std::unordered_map<std::string, EasingType> globalEasingTypeValues = {
    {"Linear", EasingType::Linear},           {"InQuad", EasingType::InQuad},
    {"OutQuad", EasingType::OutQuad},         {"InOutQuad", EasingType::InOutQuad},
    {"InCubic", EasingType::InCubic},         {"OutCubic", EasingType::OutCubic},
    {"InOutCubic", EasingType::InOutCubic},   {"InQuart", EasingType::InQuart},
    {"OutQuart", EasingType::OutQuart},       {"InOutQuart", EasingType::InOutQuart},
    {"InQuint", EasingType::InQuint},         {"OutQuint", EasingType::OutQuint},
    {"InOutQuint", EasingType::InOutQuint},   {"InSine", EasingType::InSine},
    {"OutSine", EasingType::OutSine},         {"InOutSine", EasingType::InOutSine},
    {"InExpo", EasingType::InExpo},           {"OutExpo", EasingType::OutExpo},
    {"InOutExpo", EasingType::InOutExpo},     {"InCirc", EasingType::InCirc},
    {"OutCirc", EasingType::OutCirc},         {"InOutCirc", EasingType::InOutCirc},
    {"InBack", EasingType::InBack},           {"OutBack", EasingType::OutBack},
    {"InOutBack", EasingType::InOutBack},     {"InElastic", EasingType::InElastic},
    {"OutElastic", EasingType::OutElastic},   {"InOutElastic", EasingType::InOutElastic},
    {"InBounce", EasingType::InBounce},       {"OutBounce", EasingType::OutBounce},
    {"InOutBounce", EasingType::InOutBounce},
};
const std::unordered_map<EasingType, std::string> globalEasingTypeNames = {
    {EasingType::Linear, "Linear"},           {EasingType::InQuad, "InQuad"},
    {EasingType::OutQuad, "OutQuad"},         {EasingType::InOutQuad, "InOutQuad"},
    {EasingType::InCubic, "InCubic"},         {EasingType::OutCubic, "OutCubic"},
    {EasingType::InOutCubic, "InOutCubic"},   {EasingType::InQuart, "InQuart"},
    {EasingType::OutQuart, "OutQuart"},       {EasingType::InOutQuart, "InOutQuart"},
    {EasingType::InQuint, "InQuint"},         {EasingType::OutQuint, "OutQuint"},
    {EasingType::InOutQuint, "InOutQuint"},   {EasingType::InSine, "InSine"},
    {EasingType::OutSine, "OutSine"},         {EasingType::InOutSine, "InOutSine"},
    {EasingType::InExpo, "InExpo"},           {EasingType::OutExpo, "OutExpo"},
    {EasingType::InOutExpo, "InOutExpo"},     {EasingType::InCirc, "InCirc"},
    {EasingType::OutCirc, "OutCirc"},         {EasingType::InOutCirc, "InOutCirc"},
    {EasingType::InBack, "InBack"},           {EasingType::OutBack, "OutBack"},
    {EasingType::InOutBack, "InOutBack"},     {EasingType::InElastic, "InElastic"},
    {EasingType::OutElastic, "OutElastic"},   {EasingType::InOutElastic, "InOutElastic"},
    {EasingType::InBounce, "InBounce"},       {EasingType::OutBounce, "OutBounce"},
    {EasingType::InOutBounce, "InOutBounce"},
};
} // namespace
