#pragma once

#include "vq/Handler.h"
#include "vq/effects/Keyframes.h"

namespace Vq {

// "image": one PNG of the archive on a textured rectangle that moves, turns, changes size and
// brightness from key to key; a "sharp" key takes effect at once, a "linear" one is reached
// smoothly.
class HImage : public Handler {
public:
    enum Curve { kLinear = 0, kSharp = 1 };

    struct Attrib {
        long time;
        float x, y, z, xs, ys, xr, yr, zr, light;
        int curve;
    };

    HImage();

    void Draw(long t) override;
    void Reset() override;
    void CacheData() override;
    void LoadData() override;
    void Init() override;

private:
    Keyframes<Attrib> m_Keys;
    unsigned long m_Texture = 0;
};

} // namespace Vq
