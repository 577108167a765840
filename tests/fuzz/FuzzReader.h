#pragma once

#include "vq/io/DataReader.h"

#include <map>
#include <string>

namespace VqFuzz {

// A small file source for the fuzz targets: the files added by name, and for every other
// name ending in ".png" a 4 x 4 RGBA image, for one ending in ".ms3d" a small model (for
// "models/double_cone.ms3d" the spike ball's cone of a single segment, two triangles, so that a
// ball of the most spikes a show may have still draws its frames in a fraction of the fuzz
// runs' time limit; else a torus whose material names the texture "textures/checker.png"). Any other name throws "[FuzzReader::Read] Could not find NAME.".
class FuzzReader : public Vq::DataReader {
public:
    void Init() override {}
    void Read(const char* name) override;

    void Add(const std::string& name, std::string bytes) { m_Sources[name] = std::move(bytes); }

private:
    std::map<std::string, std::string> m_Sources;
};

} // namespace VqFuzz
