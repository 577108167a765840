#pragma once

#include <string>
#include <vector>

namespace VqTools {

// A PNG image as the file stores it, for writing with BuildPng.
struct PngImage {
    unsigned width = 0;
    unsigned height = 0;
    int colorType = 6;        // 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    int bitDepth = 8;         // 1, 2, 4, 8 or 16, as the colour type allows
    bool interlaced = false;  // Adam7
    // width * height * channels samples, the top row first, each below 2^bitDepth; for a
    // palette image one index per pixel.
    std::vector<unsigned> samples;
    std::vector<unsigned char> palette;       // red, green, blue per entry (colour type 3)
    std::vector<unsigned char> paletteAlpha;  // transparency chunk of a palette image
    std::vector<unsigned> transparent;        // transparency chunk: 1 gray or 3 RGB samples
};

// Samples per pixel of a colour type: 1, 2, 3 or 4.
int PngChannels(int colorType);

// The bytes of a PNG file holding the image; throws std::runtime_error when libpng refuses it.
std::string BuildPng(const PngImage& image);

// An 8-bit RGBA PNG (RGB when every alpha byte is 255) of width x height pixels from rgba,
// four bytes per pixel, the top row first.
std::string BuildRgbaPng(unsigned width, unsigned height, const std::vector<unsigned char>& rgba);

// The size of the image data of a PNG with this header once inflated: per row a filter byte
// and the packed samples, over the seven passes of an interlaced image.
unsigned long long PngDataSize(const PngImage& header);

// The bytes of a PNG file with the header's size, colour type (not a palette), bit depth and
// interlacing (its samples and other chunks are not used) whose image data is dataSize zero bytes in one zlib
// stream: rows filtered with "none" and all samples 0, made without holding them, so that the
// file can claim far more pixels than memory holds. With end the file closes with IEND;
// without it, it stops after the image data.
std::string BuildZeroPng(const PngImage& header, unsigned long long dataSize, bool end);

} // namespace VqTools
