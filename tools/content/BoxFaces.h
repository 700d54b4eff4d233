#pragma once
// The faces of the generated models' boxes: each face's outward normal and the up of its uv
// square (v up the screen, seen from outside), the square's corners in (u, v) from -1 to 1, and
// the order of its two triangles, which keeps the corners clockwise as Direct3D's front faces are
// in a left-handed world. The static props and the skinned figures are wound alike.

#include <array>
#include <cstdint>

namespace BoxFaces
{
struct Face
{
    std::array<float, 3> myNormal;
    std::array<float, 3> myUp;
};

inline constexpr std::array<Face, 6> Faces = {{
    {{1, 0, 0}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}},
    {{0, -1, 0}, {0, 0, -1}},
    {{0, 0, 1}, {0, 1, 0}},
    {{0, 0, -1}, {0, 1, 0}},
}};
inline constexpr std::array<std::array<float, 2>, 4> Corners = {{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
inline constexpr std::array<std::uint32_t, 6> Triangles = {0, 1, 2, 0, 2, 3};
} // namespace BoxFaces
