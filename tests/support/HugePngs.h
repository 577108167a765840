#pragma once

#include <string>
#include <vector>

namespace VqTest {

// A PNG file made for a test, with a name to tell it by.
struct NamedPng {
    std::string name;
    std::string bytes;
};

// A whole black 8-bit image of colorType (not a palette), Adam7 when interlaced, made
// without holding its pixels: 30000 x 30000 gray packs into less than a megabyte.
std::string BlackPng(int colorType, unsigned width, unsigned height, bool interlaced = false);

// Small PNG files whose headers claim sides over 16384 pixels, each of which a decoder that
// took its header at its word would spend gigabytes on:
//   "65536 x 67584": a header of 65536 x 67584 RGB and the start of an image data chunk,
//     41 bytes, which ask for 13 GB;
//   "interlaced 1000000 x 5000": RGB, the first of its seven passes and no more (a third of a
//     megabyte), which fills every eighth row of 15 GB before the data runs out;
//   "complete 30000 x 30000 gray": every row there (under a megabyte), 2.7 GB once decoded.
std::vector<NamedPng> HugePngs();

} // namespace VqTest
