#include "tools/lib/PngWriter.h"

#include <png.h>

#include <stdexcept>

namespace VqTools {

namespace {

void Append(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp)
{
}

// Packs one row of samples into the file's row layout: several samples per byte below 8
// bits (the first in the high bits), two big-endian bytes per sample at 16.
std::vector<png_byte> PackRow(const unsigned* samples, unsigned count, int bitDepth)
{
    std::vector<png_byte> row((static_cast<size_t>(count) * bitDepth + 7) / 8);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned value = samples[i];
        if (bitDepth == 16) {
            row[2 * i] = static_cast<png_byte>(value >> 8);
            row[2 * i + 1] = static_cast<png_byte>(value);
        } else if (bitDepth == 8) {
            row[i] = static_cast<png_byte>(value);
        } else {
            const unsigned bit = i * bitDepth;
            row[bit / 8] |= static_cast<png_byte>(value << (8 - bitDepth - bit % 8));
        }
    }
    return row;
}

} // namespace

int PngChannels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    }
    throw std::runtime_error("unknown PNG colour type " + std::to_string(colorType));
}

std::string BuildPng(const PngImage& image)
{
    const unsigned channels = PngChannels(image.colorType);
    const size_t rowSamples = static_cast<size_t>(image.width) * channels;
    if (image.samples.size() != rowSamples * image.height)
        throw std::runtime_error("PNG samples do not match the image size");
    std::vector<std::vector<png_byte>> rows;
    for (unsigned y = 0; y < image.height; ++y)
        rows.push_back(PackRow(image.samples.data() + y * rowSamples, rowSamples, image.bitDepth));
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows)
        rowPointers.push_back(row.data());

    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
        palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
    png_color_16 transparent{};
    if (image.transparent.size() == 1)
        transparent.gray = static_cast<png_uint_16>(image.transparent[0]);
    if (image.transparent.size() == 3) {
        transparent.red = static_cast<png_uint_16>(image.transparent[0]);
        transparent.green = static_cast<png_uint_16>(image.transparent[1]);
        transparent.blue = static_cast<png_uint_16>(image.transparent[2]);
    }

    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start writing");
    }
    // Everything that needs freeing lives outside this function's jump range.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng refused the image");
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()),
                     nullptr);
    else if (!image.transparent.empty())
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    png_write_info(png, info);
    png_set_interlace_handling(png);
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string BuildRgbaPng(unsigned width, unsigned height, const std::vector<unsigned char>& rgba)
{
    if (rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::runtime_error("RGBA bytes do not match the image size");
    bool opaque = true;
    for (size_t i = 3; i < rgba.size(); i += 4)
        opaque = opaque && rgba[i] == 255;
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    for (size_t i = 0; i < rgba.size(); ++i)
        if (!opaque || i % 4 != 3)
            image.samples.push_back(rgba[i]);
    return BuildPng(image);
}

} // namespace VqTools
