#pragma once

#include "vq/Handler.h"
#include "vq/effects/Keyframes.h"

#include <string>

namespace Vq {

class Model;

// "model": one model of the archive, lit by light 1, placed, turned, scaled and coloured from
// key to key. "textured" 0 draws it without texturing; "ftex" names a texture bound before the
// model draws, which its groups without a texture of their own keep.
class HModel : public Handler {
public:
    using Attrib = LitKey;

    HModel();

    void Draw(long t) override;
    void Reset() override;
    void CacheData() override;
    void LoadData() override;
    void Init() override;

private:
    Keyframes<Attrib> m_Keys;
    bool m_Textured = true;
    std::string m_FTex;
    unsigned long m_Texture = 0;
    Model* m_pModel = nullptr;
};

} // namespace Vq
