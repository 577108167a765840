#pragma once

#include "vq/Handler.h"
#include "vq/effects/Keyframes.h"

namespace Vq {

// "camera": sets the projection on its first frame of a pass, the frame's fixed state on every
// frame, and moves the view back by z for every handler drawn after it in the frame.
class HCamera : public Handler {
public:
    struct Attrib {
        long time;
        float z;
    };

    HCamera();

    void Draw(long t) override;
    void Reset() override;
    void CacheData() override {}
    void LoadData() override {}
    void Init() override;

private:
    Keyframes<Attrib> m_Keys;
    bool m_Perspective = true;
    bool m_ProjectionSet = false;
};

} // namespace Vq
