#pragma once

#include "MemoryReader.h"

#include "vq/io/ModelLoader.h"
#include "vq/io/TextureLoader.h"

#include <map>
#include <string>

namespace Vq {
class Handler;
}

namespace VqTest {

// Named files in memory with a texture loader and a model loader on them, as the show hands
// them to its handlers. The texture loader deletes its textures on destruction, so an object
// that uploads must die before the GLWindow it drew in.
struct Resources {
    explicit Resources(std::map<std::string, std::string> files = {});

    // SetResources, CacheData, LoadData and Reset, in the order the show runs them.
    void Prepare(Vq::Handler& handler);

    MemoryReader reader;
    Vq::TextureLoader textures;
    Vq::ModelLoader models;
};

} // namespace VqTest
