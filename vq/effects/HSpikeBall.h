#pragma once

#include "vq/Handler.h"
#include "vq/effects/Keyframes.h"

#include <vector>

namespace Vq {

class Model;

// "spikeball": "sticks" small copies of the double cone turned about the ball's centre, lit
// by light 1. The cache thread draws "states" random sets of one rotation per spike; each key
// names a set with its "state", and between two keys every spike turns from its rotation in
// the one set to its rotation in the other.
class HSpikeBall : public Handler {
public:
    struct Attrib : LitKey {
        float state;
    };
    // One spike's angles in degrees about x, y and z.
    struct Rotation {
        float x, y, z;
    };

    HSpikeBall();

    void Draw(long t) override;
    void Reset() override;
    void CacheData() override;
    void LoadData() override;
    void Init() override;

    // The sets drawn by CacheData(), and the spikes' rotations of the latest frame.
    const std::vector<std::vector<Rotation>>& GetRotationSets() const { return m_Sets; }
    const std::vector<Rotation>& GetRotations() const { return m_Rotations; }

private:
    int m_Sticks = 0;
    int m_States = 0;
    std::vector<Rotation> m_Rotations;
    std::vector<std::vector<Rotation>> m_Sets;
    Keyframes<Attrib> m_Keys;
    Model* m_pModel = nullptr;
};

} // namespace Vq
