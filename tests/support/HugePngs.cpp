/*
 * Builds oversized PNG files in memory for tests of image loading. Header describes an image,
 * PngDataSize turns that into a length of data, and BuildZeroPng makes the file from the two; one
 * file is spelled out in hex instead.
 */
#include "HugePngs.h"

#include "tools/lib/PngWriter.h"

namespace VqTest {

namespace {

VqTools::PngImage Header(int colorType, unsigned width, unsigned height, bool interlaced)
{
    VqTools::PngImage header;
    header.colorType = colorType;
    header.width = width;
    header.height = height;
    header.interlaced = interlaced;
    return header;
}

// Takes two digits a byte, so "0d49" gives 2 bytes; an odd digit at the end is dropped, and
// std::stoi throws on a pair that starts with no hex digit.
std::string FromHex(const char* hex)
{
    std::string bytes;
    for (; hex[0] && hex[1]; hex += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16)));
    return bytes;
}

} // namespace

std::string BlackPng(int colorType, unsigned width, unsigned height, bool interlaced)
{
    const VqTools::PngImage header = Header(colorType, width, height, interlaced);
    return VqTools::BuildZeroPng(header, VqTools::PngDataSize(header), true);
}

std::vector<NamedPng> HugePngs()
{
    // Adam7's first pass: every eighth column of every eighth row, from the first.
    const unsigned long long firstPass = VqTools::PngDataSize(Header(2, 1000000 / 8, 5000 / 8, false));
    // The interlaced file's header claims the full size, but its data is only as long as a plain
    // image of 125000 x 625 needs, which is 1000000 / 8 by 5000 / 8.
    return {
        {"65536 x 67584", FromHex("89504e470d0a1a0a0000000d494844520001000000010800020000000030b039f9"
                                  "000002bc49444154")},
        {"interlaced 1000000 x 5000", VqTools::BuildZeroPng(Header(2, 1000000, 5000, true), firstPass, false)},
        {"complete 30000 x 30000 gray", BlackPng(0, 30000, 30000)},
    };
}

} // namespace VqTest
