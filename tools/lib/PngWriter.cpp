/*
 * Makes PNG files in memory by two routes. BuildPng packs samples into rows and lets libpng encode
 * them, and BuildRgbaPng is a front end that converts plain RGBA bytes for it. BuildZeroPng goes
 * round libpng and assembles the chunks by hand, so its header and the amount of image data can be
 * chosen independently; PngDataSize gives the amount that a header calls for.
 */
#include "tools/lib/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace VqTools {

namespace {

// libpng's write callback: the pointer it gets back is the output string that BuildPng registers
// with png_set_write_fn.
void Append(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but libpng given a null callback would fall back to flushing the
// pointer as a stdio file.
void Flush(png_structp)
{
}

// Packs one row of samples into the file's row layout: several samples per byte below 8
// bits (the first in the high bits), two big-endian bytes per sample at 16.
std::vector<png_byte> PackRow(const unsigned* samples, unsigned count, int bitDepth)
{
    // Rounds up to whole bytes: 10 samples of 1 bit take (10 + 7) / 8 = 2. The bytes start at zero
    // because the branch for small depths only ORs bits in.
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
            // At 2 bits, sample 1 starts at bit 2 and is shifted by 8 - 2 - 2 = 4, landing just
            // below sample 0. A value must fit its depth, or its upper bits would spill into the
            // samples before it.
            row[bit / 8] |= static_cast<png_byte>(value << (8 - bitDepth - bit % 8));
        }
    }
    return row;
}

void PutU32Big(std::string& out, unsigned value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

// A chunk: length, type, data and the checksum over type and data.
std::string Chunk(const char* type, const std::string& data)
{
    std::string chunk;
    PutU32Big(chunk, static_cast<unsigned>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    // The + 4 steps over the length field, which the checksum leaves out.
    PutU32Big(chunk, static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                                                 static_cast<uInt>(chunk.size() - 4))));
    return chunk;
}

// size zero bytes as one zlib stream, deflated from a buffer of zeros used over and over.
std::string DeflateZeros(unsigned long long size)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not start compressing");
    // One shared megabyte serves as input for any size, so only the packed result grows in memory.
    static const std::vector<Bytef> zeros(1 << 20, 0);
    std::vector<Bytef> out(1 << 16);
    std::string packed;
    int flush;
    do {
        const uInt take = static_cast<uInt>(std::min<unsigned long long>(size, zeros.size()));
        size -= take;
        // The last piece carries Z_FINISH: 2.5 MiB goes in as 1, 1 and 0.5 MiB. A size of 0 still
        // makes one pass with no input, which yields a complete empty stream.
        flush = size ? Z_NO_FLUSH : Z_FINISH;
        // zlib declares the input pointer non-const by default, but deflate only reads from it.
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = take;
        do {
            // A completely filled buffer may mean that more output is waiting, so deflate is
            // called again with the same flush value until it leaves room. Only then is the input
            // used up and next_in free to be reset.
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return packed;
}

} // namespace

// Counts the image data before compression: for each row, one filter byte plus its pixels rounded
// up to whole bytes. A plain 5 by 5 RGB image at 8 bits takes 5 * (1 + 15) = 80 bytes.
unsigned long long PngDataSize(const PngImage& header)
{
    // Adam7: each pass takes every xStep-th column from xStart and every yStep-th row from
    // yStart; a plain image is one pass over everything.
    static const unsigned adam7[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                         {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    static const unsigned plain[1][4] = {{0, 1, 0, 1}};
    const auto* passes = header.interlaced ? adam7 : plain;
    const int passCount = header.interlaced ? 7 : 1;
    const unsigned bitsPerPixel = static_cast<unsigned>(PngChannels(header.colorType) * header.bitDepth);
    unsigned long long size = 0;
    for (int i = 0; i < passCount; ++i) {
        const unsigned* pass = passes[i];
        // Rounds up the columns left from the pass's start: width 5 with start 4 and step 8 gives
        // (1 + 7) / 8 = 1. The comparison comes first because the unsigned subtraction would wrap
        // for an image narrower than the start.
        const unsigned long long columns = header.width > pass[0] ? (header.width - pass[0] + pass[1] - 1) / pass[1] : 0;
        const unsigned long long rows = header.height > pass[2] ? (header.height - pass[2] + pass[3] - 1) / pass[3] : 0;
        // A pass without pixels has no rows at all, not even filter bytes.
        if (columns && rows)
            size += rows * (1 + (columns * bitsPerPixel + 7) / 8);
    }
    return size;
}

// dataSize is taken as given and not compared with the header; pass PngDataSize(header) for a full
// image, or another value for too little or too much data. A zero filter byte means no filtering,
// so the rows decode to zero samples. Without end the file stops after IDAT.
std::string BuildZeroPng(const PngImage& header, unsigned long long dataSize, bool end)
{
    std::string ihdr;
    PutU32Big(ihdr, header.width);
    PutU32Big(ihdr, header.height);
    ihdr.push_back(static_cast<char>(header.bitDepth));
    ihdr.push_back(static_cast<char>(header.colorType));
    ihdr.push_back(0); // deflate
    ihdr.push_back(0); // adaptive filtering
    ihdr.push_back(header.interlaced ? 1 : 0);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", ihdr);
    png += Chunk("IDAT", DeflateZeros(dataSize));
    if (end)
        png += Chunk("IEND", "");
    return png;
}

// Samples per pixel. A palette pixel counts as one, since it stores just an index. Other values
// throw, which also stops PngDataSize and BuildPng on an unknown type.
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
    // The sample count must match exactly, because PackRow reads through a bare pointer and has no
    // bound of its own.
    const unsigned channels = PngChannels(image.colorType);
    const size_t rowSamples = static_cast<size_t>(image.width) * channels;
    if (image.samples.size() != rowSamples * image.height)
        throw std::runtime_error("PNG samples do not match the image size");
    std::vector<std::vector<png_byte>> rows;
    for (unsigned y = 0; y < image.height; ++y)
        rows.push_back(PackRow(image.samples.data() + y * rowSamples, rowSamples, image.bitDepth));
    // These point into the buffers owned by rows, which must stay unchanged until png_write_image
    // is done.
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows)
        rowPointers.push_back(row.data());

    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
        palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
    // One value is a grey key and three are an RGB key. It is used only when paletteAlpha is
    // empty, as both would go into the same tRNS chunk.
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
    // info is also null when png is, so this one test covers both failures.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start writing");
    }
    // Everything that needs freeing lives outside this function's jump range.
    if (setjmp(png_jmpbuf(png))) {
        // An error in a libpng call below jumps back here. The jump runs no destructors, so the
        // vectors and the string are built before setjmp, and the throw then releases them
        // normally.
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
    // Writes the chunks that precede the image data, so palette and transparency have to be set by
    // now.
    png_write_info(png, info);
    png_set_interlace_handling(png);
    // The rows are full image rows even when interlaced; libpng picks out the pixels of each pass
    // itself.
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string BuildRgbaPng(unsigned width, unsigned height, const std::vector<unsigned char>& rgba)
{
    if (rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::runtime_error("RGBA bytes do not match the image size");
    // Alpha is dropped only if every pixel has 255; a single 254 keeps the fourth channel for the
    // whole image.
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
