/*
 * Fills the gaps of an in-memory file source: a missing image or model is added under the
 * requested name on first use, then MemoryReader::Read does the actual reading and reports names
 * that are still unknown.
 */
#include "FuzzReader.h"

#include "tools/lib/Fixtures.h"
#include "tools/lib/PngWriter.h"

#include <cstring>

namespace VqFuzz {

namespace {

bool EndsWith(const std::string& text, const char* tail)
{
    const std::size_t n = strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The made files, built once: they are the same for every input.
const std::string& Image()
{
    static const std::string png = [] {
        std::vector<unsigned char> rgba;
        // Sixteen pixels, with red rising to 240 and alpha to 15 * 17 = 255, so neither wraps.
        for (unsigned i = 0; i < 16; ++i)
            rgba.insert(rgba.end(), {static_cast<unsigned char>(16 * i), 255, 0, static_cast<unsigned char>(i * 17)});
        return VqTools::BuildRgbaPng(4, 4, rgba);
    }();
    return png;
}

const std::string& Cone()
{
    static const std::string model = VqTools::BuildMs3d(VqTools::DoubleCone(1));
    return model;
}

const std::string& Torus()
{
    static const std::string model = VqTools::BuildMs3d(VqTools::Torus(4, 3));
    return model;
}

} // namespace

void FuzzReader::Read(const char* name)
{
    const std::string path = name;
    // Files added earlier take precedence. The cone's full name is tested before the ".ms3d"
    // ending, which it also has.
    if (!Has(path)) {
        if (EndsWith(path, ".png"))
            Add(path, Image());
        else if (path == "models/double_cone.ms3d")
            Add(path, Cone());
        else if (EndsWith(path, ".ms3d"))
            Add(path, Torus());
    }
    MemoryReader::Read(name);
}

} // namespace VqFuzz
