#pragma once

namespace Vq {

// Immediate-mode shapes. They set no state: the caller's colour, normal, texture, switches and
// matrices apply.

// The quad from (x1, y1) to (x2, y2) at z 0; texture (0, 0) at (x1, y1) and (1, 1) at (x2, y2).
void DrawQuad(float x1, float y1, float x2, float y2);
// The w x h quad centred on the origin.
void DrawQuad(float w, float h);
// The cube from (-1, -1, -1) to (1, 1, 1), the whole texture upright on every face.
void DrawCube();
// Eight such cubes, 2 x 2 x 2 with a pitch of 3, centred on the origin: one block of the
// multicube grid.
void Draw4x4Cubes();

} // namespace Vq
