/*
 * Builds the inputs of the benchmarks in memory: tiny PNG entries, scripts that use them, and
 * whole archives. The script builders share one header, one footer and one image effect writer, so
 * their shows differ only in scenes, binds and keys. Images, binds and scenes are named by number
 * through one formatter, which lets a script refer to an entry or bind by its index alone. Nothing
 * here is random: the same arguments give the same text.
 */
#include "LoadShows.h"

#include "tools/lib/PngWriter.h"

#include <algorithm>
#include <cstdio>

namespace VqBench {

namespace {

const char* const kHeader = "<?xml version=\"1.0\"?>\n<demo title=\"Bench\" music=\"*bench\">\n";
const char* const kFooter = "</demo>\n";

// The format must take exactly one unsigned long. A result of 64 characters or more would be cut
// to 63.
std::string Numbered(const char* format, std::size_t number)
{
    char text[64];
    snprintf(text, sizeof text, format, static_cast<unsigned long>(number));
    return text;
}

// Five digits is a minimum width, so names stay distinct beyond 99999, but no longer sort in
// number order.
std::string ImageName(std::size_t i)
{
    return Numbered("images/i%05lu.png", i);
}

std::string BindId(std::size_t i)
{
    return Numbered("v%04lu", i);
}

// One image effect with `keys` keys from time `from` on, 10 ms apart; x names bind `bind`.
std::string ImageEffect(const std::string& file, std::size_t keys, long from, std::size_t bind)
{
    std::string out = "\t\t<image file=\"" + file + "\">\n";
    // With from = 100000, the key k = 3 gets time 100030.
    for (std::size_t k = 0; k < keys; ++k)
        out += "\t\t\t<key time=\"" + std::to_string(from + 10 * static_cast<long>(k)) + "\" x=\"" +
               BindId(bind) + "*2\" y=\"300\" z=\"-40\" xs=\"64\" ys=\"64\" light=\"0.8\" />\n";
    return out + "\t\t</image>\n";
}

} // namespace

std::vector<VqTools::XpkEntry> TinyImages(std::size_t count)
{
    std::vector<VqTools::XpkEntry> images;
    images.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The low three bytes of i become red, green and blue: i = 258 gives 2, 1, 0. Colours
        // repeat only after 16777216 images.
        const std::vector<unsigned char> rgba = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                                 static_cast<unsigned char>(i >> 16), 255};
        images.push_back({ImageName(i), VqTools::BuildRgbaPng(1, 1, rgba)});
    }
    return images;
}

std::string ImageScript(const std::vector<VqTools::XpkEntry>& images)
{
    std::string out = kHeader;
    out += "\t<scene id=\"images\" runtime=\"10\" active=\"1\">\n";
    // Two keys each, at 100000 and 100010, far beyond the runtime of 10. Their x names v0000,
    // which this scene does not declare.
    for (const VqTools::XpkEntry& image : images)
        out += ImageEffect(image.name, 2, 100000, 0);
    return out + "\t</scene>\n" + kFooter;
}

std::string KeysScript(std::size_t keys, std::size_t binds)
{
    constexpr std::size_t kKeysPerEffect = 20;
    std::string out = kHeader;
    out += "\t<scene id=\"keys\" runtime=\"10\" active=\"1\">\n";
    for (std::size_t b = 0; b < binds; ++b)
        out += "\t\t<bind id=\"" + BindId(b) + "\" value=\"0.5\" />\n";
    for (std::size_t k = 0; k < keys; k += kKeysPerEffect) {
        // Spread over the table, so that the ids found are not all at one end of it.
        const std::size_t bind = binds ? (k / kKeysPerEffect * 7919) % binds : 0;
        // The last effect takes what is left: 50 keys make effects of 20, 20 and 10. With 2000
        // binds the first three effects use binds 0, 1919 and 1838.
        out += ImageEffect(ImageName(0), std::min(kKeysPerEffect, keys - k), 100000, bind);
    }
    return out + "\t</scene>\n" + kFooter;
}

std::string SizedScript(std::size_t bytes)
{
    std::string out = kHeader;
    // The size is tested only between scenes, so the text ends on a whole scene and may pass the
    // target by up to one scene and the footer. Zero bytes gives no scene at all.
    for (std::size_t s = 0; out.size() < bytes; ++s) {
        out += "\t<scene id=\"" + Numbered("s%lu", s) + "\" runtime=\"7680\" active=\"1\">\n";
        out += "\t\t<camera type=\"ortho\">\n\t\t\t<key time=\"0\" z=\"50\" />\n"
               "\t\t\t<key time=\"7920\" z=\"50\" />\n\t\t</camera>\n";
        out += "\t\t<!-- the middle of the plane -->\n";
        out += "\t\t<bind id=\"" + BindId(0) + "\" value=\"800/2\" />\n";
        out += "\t\t<bind id=\"" + BindId(1) + "\" value=\"600/2\" />\n";
        // The effects alternate between the two binds declared above, and their six keys run from
        // 0 to 50, within the scene.
        for (std::size_t h = 0; h < 4; ++h)
            out += ImageEffect(ImageName(h), 6, 0, h % 2);
        out += "\t</scene>\n";
    }
    return out + kFooter;
}

std::string ShowArchive(const std::string& script, const std::vector<VqTools::XpkEntry>& entries)
{
    std::vector<VqTools::XpkEntry> all;
    all.reserve(entries.size() + 1);
    all.push_back({"demo.xml", script});
    all.insert(all.end(), entries.begin(), entries.end());
    return VqTools::BuildXpk(all);
}

} // namespace VqBench
