#pragma once
// The shortest decimal text that reads back as the same float (std::to_chars' shortest form:
// "1", "0.5", "1e+07", "1e-04").

#include <string>

std::string ShortestFloatText(float aValue);
