#pragma once

#include "tools/lib/Ms3dWriter.h"
#include "tools/lib/XpkWriter.h"

#include <vector>

namespace VqTools {

// Two cones base to base along the y axis, apexes at y = +-halfLength, the shared rim of
// the given radius in the plane y = 0: 2 * segments triangles in one group with one untextured
// material, per-corner normals of the cone sides.
Ms3dModel DoubleCone(unsigned segments = 16, float halfLength = 20.0f, float radius = 1.5f);

// A torus about the z axis: rings * sides quads of two triangles each, smooth normals, one
// group with one material textured "Checker.bmp" (the file "textures/checker.png").
Ms3dModel Torus(unsigned rings = 24, unsigned sides = 12, float major = 1.0f, float minor = 0.4f);

// A (p, q) torus knot: a tube of the given radius along the curve that winds p times about the
// z axis while it winds q times through the hole, fitting in a ball of about `radius`.
// segments * sides quads of two triangles each, smooth normals, texture coordinates that
// repeat four times along the tube and once around it, one group with one material that names
// no texture: the model shows whatever texture is bound when it draws.
Ms3dModel TorusKnot(unsigned p = 2, unsigned q = 3, unsigned segments = 160, unsigned sides = 10,
                    float radius = 1.0f, float tube = 0.15f);

// Every file of the sample show made here, by archive path: the models
// "models/double_cone.ms3d", "models/torus.ms3d" and "models/knot.ms3d", the torus's
// "textures/checker.png", and the images "images/gradient.png", "images/rings.png",
// "images/glow.png", "images/star.png" and those of tools/lib/ShowArt.h: "images/logo.png",
// "images/sky.png", "images/sun.png", "images/grid.png", "images/halo.png", "images/plasma.png" and
// "images/sparkle.png".
std::vector<XpkEntry> ShowFixtures();

} // namespace VqTools
