#pragma once

#include "tools/lib/XpkWriter.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VqBench {

// count tiny images, each a 1 x 1 PNG of its own colour, named "images/i00000.png" onwards.
std::vector<VqTools::XpkEntry> TinyImages(std::size_t count);

// A show of one short scene (10 ms) holding one image effect per image, whose keys lie past
// the scene's end: every image is read, decoded and uploaded while loading, none is drawn.
std::string ImageScript(const std::vector<VqTools::XpkEntry>& images);

// One scene: `binds` binds "v0000" = "0.5" onwards, then `keys` keys in image effects of 20
// keys each, all on "images/i00000.png". Every key's x names one of the binds (v0000 when
// there are none). The keys lie past the scene's end, so nothing is drawn.
std::string KeysScript(std::size_t keys, std::size_t binds);

// Scenes like the sample show's until the script holds at least `bytes` bytes: per scene a
// camera, two binds and four image effects of six keys each.
std::string SizedScript(std::size_t bytes);

// A whole archive: "demo.xml" holding script, then the entries.
std::string ShowArchive(const std::string& script, const std::vector<VqTools::XpkEntry>& entries);

} // namespace VqBench
