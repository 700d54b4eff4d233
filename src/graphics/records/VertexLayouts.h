#pragma once
// The four vertex input layouts of the renderer's shaders: debug lines, sprites, particles and
// meshes (with the per-instance world matrix in slot 1). Built before main and never changed; a
// pipeline-state description copies the one its shaders read. The CPU records that fill the
// buffers (LineVertex, SpriteVertex, Particle, MeshVertex, MeshInstanceVertex) match them byte
// for byte.

#include "graphics/rhi/InputElementDesc.h"

#include <vector>

// 36 bytes: POSITION, COLOR, WIDTH.
extern const std::vector<InputElementDesc> LineVertexLayout;
// 60 bytes, one vertex per sprite.
extern const std::vector<InputElementDesc> SpriteVertexLayout;
// 84 bytes, one vertex per particle.
extern const std::vector<InputElementDesc> ParticleVertexLayout;
// 104-byte vertices in slot 0, 64-byte instance rows ("INSTANCEXF" 0-3) in slot 1.
extern const std::vector<InputElementDesc> MeshVertexLayout;
