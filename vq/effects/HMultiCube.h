#pragma once

#include "vq/Handler.h"
#include "vq/effects/Keyframes.h"

#include <string>

namespace Vq {

// "multicube": 64 cubes of side 2 in a 4 x 4 x 4 grid of pitch 3, lit by light 1 from a point
// that moves with the grid, optionally textured with one image, added onto the picture with
// the depth test off. It leaves the depth test off, the blend function additive and light 1
// at its eye-space point for the handlers after it.
class HMultiCube : public Handler {
public:
    using Attrib = LitKey;

    HMultiCube();

    void Draw(long t) override;
    void Reset() override;
    void CacheData() override;
    void LoadData() override;
    void Init() override;

private:
    Keyframes<Attrib> m_Keys;
    std::string m_TexturePath;
    unsigned long m_Texture = 0;
};

} // namespace Vq
