#pragma once

#include "support/MemoryReader.h"

namespace VqFuzz {

// A small file source for the fuzz targets: the files added by name, and for every other
// name ending in ".png" a 4 x 4 RGBA image, for one ending in ".ms3d" a small model (for
// "models/double_cone.ms3d" the spike ball's cone of a single segment, two triangles, so that a
// ball of the most spikes a show may have still draws its frames in a fraction of the fuzz
// runs' time limit; else a torus whose material names the texture "textures/checker.png"). Any
// other name throws "[MemoryReader::Read] Could not find NAME.".
class FuzzReader : public VqTest::MemoryReader {
public:
    void Read(const char* name) override;
};

} // namespace VqFuzz
