#include "support/GLWindow.h"
#include "support/HugePngs.h"
#include "support/MemoryReader.h"

#include "tools/lib/PngWriter.h"
#include "vq/Exception.h"
#include "vq/effects/Primitives.h"
#include "vq/io/MemFile.h"
#include "vq/io/TextureLoader.h"
#include "vq/io/loaders/Image.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;

VqTools::PngImage Png(int colorType, int bitDepth, unsigned width, unsigned height,
                      std::vector<unsigned> samples)
{
    VqTools::PngImage png;
    png.colorType = colorType;
    png.bitDepth = bitDepth;
    png.width = width;
    png.height = height;
    png.samples = std::move(samples);
    return png;
}

// Each value repeated into gray RGB triples.
Bytes GrayRgb(const Bytes& gray)
{
    Bytes rgb;
    for (unsigned char g : gray)
        rgb.insert(rgb.end(), {g, g, g});
    return rgb;
}

std::vector<unsigned> Times257(std::vector<unsigned> samples)
{
    for (unsigned& sample : samples)
        sample *= 257;
    return samples;
}

// Rows given top first, reordered bottom first.
Bytes BottomFirst(const Bytes& topFirst, unsigned height)
{
    const size_t row = topFirst.size() / height;
    Bytes out;
    for (unsigned r = height; r-- > 0;)
        out.insert(out.end(), topFirst.begin() + r * row, topFirst.begin() + (r + 1) * row);
    return out;
}

struct DecodeCase {
    const char* name;
    VqTools::PngImage png;
    GLenum format;
    Bytes expected;  // the decoded pixels, top row first
};

// png with the first entries of the palette (10, 20, 30), (40, 50, 60), (70, 80, 90).
VqTools::PngImage Palette(VqTools::PngImage png, size_t entries, Bytes alpha = {})
{
    png.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    png.palette.resize(3 * entries);
    png.paletteAlpha = std::move(alpha);
    return png;
}

// png with a transparency chunk naming one gray or RGB value.
VqTools::PngImage Transparent(VqTools::PngImage png, std::vector<unsigned> value)
{
    png.transparent = std::move(value);
    return png;
}

// An interlaced image large enough for every pass to hold pixels; sample k of pixel (x, y)
// is a byte made of x, y and k (an index below the palette size for palette images).
DecodeCase Interlaced(const char* name, int colorType, int bitDepth, unsigned width,
                      unsigned height, GLenum format)
{
    DecodeCase c{name, Png(colorType, bitDepth, width, height, {}), format, {}};
    c.png.interlaced = true;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (int k = 0; k < VqTools::PngChannels(colorType); ++k) {
                const unsigned byte = (x * 37 + y * 11 + k * 71) % (colorType == 3 ? 16 : 256);
                c.png.samples.push_back(bitDepth == 16 ? byte * 257 : byte);
                if (colorType == 3)
                    c.expected.insert(c.expected.end(),
                                      {static_cast<unsigned char>(byte * 16),
                                       static_cast<unsigned char>(byte * 16 + 1),
                                       static_cast<unsigned char>(byte * 16 + 2)});
                else
                    c.expected.push_back(static_cast<unsigned char>(byte));
            }
    if (colorType == 3)
        for (unsigned i = 0; i < 16; ++i)
            c.png.palette.insert(c.png.palette.end(),
                                 {static_cast<unsigned char>(i * 16),
                                  static_cast<unsigned char>(i * 16 + 1),
                                  static_cast<unsigned char>(i * 16 + 2)});
    return c;
}

std::vector<DecodeCase> DecodeCases()
{
    return {
        {"gray 8", Png(0, 8, 3, 2, {0, 100, 255, 7, 8, 9}), GL_RGB,
         GrayRgb({0, 100, 255, 7, 8, 9})},
        {"gray 1", Png(0, 1, 3, 2, {0, 1, 1, 1, 0, 1}), GL_RGB, GrayRgb({0, 255, 255, 255, 0, 255})},
        {"gray 2", Png(0, 2, 3, 2, {0, 1, 2, 3, 2, 1}), GL_RGB, GrayRgb({0, 85, 170, 255, 170, 85})},
        {"gray 4", Png(0, 4, 3, 2, {0, 1, 15, 8, 4, 2}), GL_RGB, GrayRgb({0, 17, 255, 136, 68, 34})},
        {"gray 16", Png(0, 16, 3, 2, Times257({0, 100, 255, 7, 8, 9})), GL_RGB,
         GrayRgb({0, 100, 255, 7, 8, 9})},
        {"gray alpha 8", Png(4, 8, 3, 2, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}),
         GL_RGBA,
         {10, 10, 10, 20, 30, 30, 30, 40, 50, 50, 50, 60,
          70, 70, 70, 80, 90, 90, 90, 100, 110, 110, 110, 120}},
        {"gray alpha 16", Png(4, 16, 3, 1, Times257({1, 2, 3, 4, 255, 0})), GL_RGBA,
         {1, 1, 1, 2, 3, 3, 3, 4, 255, 255, 255, 0}},
        {"rgb 8", Png(2, 8, 3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}),
         GL_RGB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"rgb 16", Png(2, 16, 2, 2, Times257({1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252})), GL_RGB,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252}},
        {"rgba 8", Png(6, 8, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), GL_RGBA,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"rgba 16", Png(6, 16, 2, 1, Times257({1, 2, 3, 4, 200, 201, 202, 0})), GL_RGBA,
         {1, 2, 3, 4, 200, 201, 202, 0}},
        {"palette 8", Palette(Png(3, 8, 3, 2, {0, 1, 2, 2, 1, 0}), 3), GL_RGB,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 70, 80, 90, 40, 50, 60, 10, 20, 30}},
        {"palette 1", Palette(Png(3, 1, 3, 2, {0, 1, 1, 1, 0, 0}), 2), GL_RGB,
         {10, 20, 30, 40, 50, 60, 40, 50, 60, 40, 50, 60, 10, 20, 30, 10, 20, 30}},
        {"palette 2", Palette(Png(3, 2, 3, 1, {2, 0, 1}), 3), GL_RGB,
         {70, 80, 90, 10, 20, 30, 40, 50, 60}},
        {"palette 4", Palette(Png(3, 4, 3, 1, {1, 2, 0}), 3), GL_RGB,
         {40, 50, 60, 70, 80, 90, 10, 20, 30}},
        // The third entry has no alpha of its own: opaque.
        {"palette trns", Palette(Png(3, 8, 3, 1, {0, 1, 2}), 3, {0, 128}), GL_RGBA,
         {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}},
        {"gray trns", Transparent(Png(0, 8, 3, 1, {0, 100, 255}), {100}), GL_RGBA,
         {0, 0, 0, 255, 100, 100, 100, 0, 255, 255, 255, 255}},
        {"gray 2 trns", Transparent(Png(0, 2, 3, 1, {1, 2, 3}), {2}), GL_RGBA,
         {85, 85, 85, 255, 170, 170, 170, 0, 255, 255, 255, 255}},
        {"rgb trns", Transparent(Png(2, 8, 2, 1, {1, 2, 3, 4, 5, 6}), {4, 5, 6}), GL_RGBA,
         {1, 2, 3, 255, 4, 5, 6, 0}},
        {"rgb 16 trns", Transparent(Png(2, 16, 2, 1, Times257({1, 2, 3, 4, 5, 6})), {257, 514, 771}),
         GL_RGBA, {1, 2, 3, 0, 4, 5, 6, 255}},
        Interlaced("interlaced rgb 8", 2, 8, 11, 9, GL_RGB),
        Interlaced("interlaced rgba 16", 6, 16, 9, 10, GL_RGBA),
        Interlaced("interlaced palette 4", 3, 4, 13, 9, GL_RGB),
    };
}

struct Failure {
    std::string tag, message;
};

// Decodes bytes as the file "images/test.png" into image; the failure, if any.
Failure Decode(Vq::Image& image, const std::string& bytes)
{
    VqTest::MemoryReader reader({{"images/test.png", bytes}});
    try {
        image.Load("images/test.png", reader.GetFile("images/test.png"));
    } catch (const Vq::Exception& e) {
        return {e.GetFunctionName(), e.GetMessage()};
    }
    return {};
}

Failure LoadFailure(Vq::TextureLoader& loader, const char* name)
{
    try {
        loader.Load(name);
    } catch (const Vq::Exception& e) {
        return {e.GetFunctionName(), e.GetMessage()};
    }
    return {};
}

// The bytes of png with its header's width, height and colour type replaced (CRC mended).
std::string PatchHeader(std::string png, unsigned width, unsigned height, int colorType)
{
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    png[25] = static_cast<char>(colorType);
    const unsigned long crc =
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);  // chunk type and data
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

std::string SmallRgb()
{
    return VqTools::BuildPng(Png(2, 8, 3, 2, std::vector<unsigned>(18, 77)));
}

} // namespace

TEST(Image, DecodesEveryColourTypeToRgbOrRgbaRowsBottomFirst)
{
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        Vq::Image image;
        const Failure failure = Decode(image, VqTools::BuildPng(c.png));
        ASSERT_EQ("", failure.message);
        const int components = c.format == GL_RGBA ? 4 : 3;
        EXPECT_EQ(c.png.width, image.GetWidth());
        EXPECT_EQ(c.png.height, image.GetHeight());
        EXPECT_EQ(c.format, image.GetFormat());
        EXPECT_EQ(components, image.GetComponents());
        ASSERT_EQ(c.expected.size(), size_t(c.png.width) * c.png.height * components);
        const Bytes pixels(image.GetPixels(), image.GetPixels() + c.expected.size());
        EXPECT_EQ(BottomFirst(c.expected, c.png.height), pixels);
    }
}

TEST(Image, RefusesWhatIsNotAPng)
{
    std::string badSignature = SmallRgb();
    badSignature[1] = 'Q';
    const std::string cases[] = {"", "\x89PNG\r\n\x1a", "GIF89a\x01\x00\x01\x00\x00\x00\x00",
                                 badSignature};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        Vq::Image image;
        const Failure failure = Decode(image, bytes);
        EXPECT_EQ("[Image::Load]", failure.tag);
        EXPECT_EQ("Image is not png: images/test.png.", failure.message);
    }
}

TEST(Image, ReportsABrokenPngAsALibpngError)
{
    const std::string png = SmallRgb();
    std::string badCrc = png;
    badCrc[png.find("IDAT") + 6] ^= 0x55;
    const std::string cases[] = {
        png.substr(0, 8),               // the signature alone
        png.substr(0, 20),              // inside the header
        png.substr(0, png.size() / 2),  // inside the pixel data
        png.substr(0, png.size() - 12), // no end chunk
        png.substr(0, png.size() - 1),  // the end chunk's checksum cut
        badCrc,
        PatchHeader(png, 3, 2, 5),  // no such colour type
        PatchHeader(png, 3, 0, 2),  // no rows
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        Vq::Image image;
        const Failure failure = Decode(image, bytes);
        EXPECT_EQ("[Image::Load]", failure.tag);
        EXPECT_EQ("Undefined error, setjmp: images/test.png.", failure.message);
        EXPECT_EQ(nullptr, image.GetPixels());
    }
}

// Each of these would have the decoder take gigabytes, and most of them fill them: the size is
// refused as soon as the header is read, whatever the memory holds.
TEST(Image, RefusesASideOver16384PixelsOnceTheHeaderIsRead)
{
    std::vector<VqTest::NamedPng> cases = VqTest::HugePngs();
    ASSERT_EQ(41u, cases[0].bytes.size());
    ASSERT_LT(cases[1].bytes.size(), 400u * 1024);
    ASSERT_LT(cases[2].bytes.size(), 1024u * 1024);
    cases.push_back({"16385 x 1", VqTest::BlackPng(2, 16385, 1)});
    cases.push_back({"1 x 16385", VqTest::BlackPng(2, 1, 16385)});
    cases.push_back({"1000000 x 1000000 RGBA", PatchHeader(VqTools::BuildPng(Png(6, 8, 1, 1, {1, 2, 3, 4})), 1000000, 1000000, 6)});
    cases.push_back({"2147483647 x 1", PatchHeader(SmallRgb(), 2147483647u, 1, 2)});
    for (const VqTest::NamedPng& c : cases) {
        SCOPED_TRACE(c.name);
        Vq::Image image;
        const Failure failure = Decode(image, c.bytes);
        EXPECT_EQ("[Image::Load]", failure.tag);
        EXPECT_EQ("Image too large: images/test.png.", failure.message);
        EXPECT_EQ(nullptr, image.GetPixels());
    }
}

TEST(Image, TakesSidesOf16384Pixels)
{
    const struct {
        int colorType;
        unsigned width, height;
        bool interlaced;
    } cases[] = {{2, 16384, 64, false}, {6, 64, 16384, false}, {0, 16384, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Vq::Image image;
        const Failure failure = Decode(image, VqTest::BlackPng(c.colorType, c.width, c.height, c.interlaced));
        ASSERT_EQ("", failure.message);
        EXPECT_EQ(c.width, image.GetWidth());
        EXPECT_EQ(c.height, image.GetHeight());
        const size_t size = size_t(c.width) * c.height * image.GetComponents();
        EXPECT_EQ(Bytes(size, 0), Bytes(image.GetPixels(), image.GetPixels() + size));
    }
}

namespace {

// Cuts the memory this process may map to what it has mapped and 256 MiB more, decodes png,
// writes the tag and message of the failure to standard error and exits: 0 when no pixels
// were left behind.
[[noreturn]] void DecodeWithLittleMemoryLeft(const std::string& png)
{
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (256 << 20);
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
    Vq::Image image;
    const Failure failure = Decode(image, png);
    fprintf(stderr, "%s %s\n", failure.tag.c_str(), failure.message.c_str());
    _exit(image.GetPixels() ? 1 : 0);
}

} // namespace

// A pixel buffer that cannot be had ends in the same line: a header of 16384 x 16384 RGBA asks
// for 1 GiB.
TEST(Image, APixelBufferThatCannotBeHadIsRefusedAsTooLarge)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator ends the process instead of returning null";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The allocation comes before any row is read: the first rows will do.
    const std::string png = VqTools::BuildZeroPng(Png(6, 8, 16384, 16384, {}), 4 * (1 + 16384 * 4), false);
    EXPECT_EXIT(DecodeWithLittleMemoryLeft(png), ::testing::ExitedWithCode(0),
                "\\[Image::Load\\] Image too large: images/test\\.png\\.");
}

TEST(Image, ReadsFromTheFilesPosition)
{
    const std::string png = SmallRgb();
    VqTest::MemoryReader reader({{"a.png", "junk" + png}});
    Vq::MemFile* file = reader.GetFile("a.png");
    file->Seek(4, 0);
    Vq::Image image;
    image.Load("a.png", file);
    EXPECT_EQ(3u, image.GetWidth());
    EXPECT_EQ(file->GetLength(), file->Tell());
}

TEST(TextureLoader, FailedLoadsLeaveNothingCachedAndAreTriedAgain)
{
    std::string notPng = "not a png at all";
    VqTest::MemoryReader reader({{"bad.png", notPng}, {"short.png", SmallRgb().substr(0, 30)}});
    {
        Vq::TextureLoader loader(&reader);
        const struct {
            const char* name;
            const char* tag;
            const char* message;
        } cases[] = {
            {"bad.png", "[Image::Load]", "Image is not png: bad.png."},
            {"short.png", "[Image::Load]", "Undefined error, setjmp: short.png."},
            {"missing.png", "[MemoryReader::Read]", "Could not find missing.png."},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            for (int attempt = 0; attempt < 2; ++attempt) {
                const Failure failure = LoadFailure(loader, c.name);
                EXPECT_EQ(c.tag, failure.tag);
                // A retry reads the shared file on from where the failed decoding left it.
                if (attempt == 0 || c.name != std::string("short.png")) {
                    EXPECT_EQ(c.message, failure.message);
                }
            }
            EXPECT_THROW(loader.GetTexture(c.name), Vq::Exception);
        }
        // The reader was asked once per stored file and on every attempt for the missing one.
        EXPECT_EQ(2 + 3, reader.Reads());
        // A path that failed decodes once the file is good.
        reader.Add("missing.png", SmallRgb());
        loader.Load("missing.png");
    }
}

TEST(TextureLoader, DecodesAPathOnce)
{
    VqTest::MemoryReader reader({{"a.png", SmallRgb()}});
    Vq::TextureLoader loader(&reader);
    loader.Load("a.png");
    // Decoding again would start at the end of the shared file and fail.
    loader.Load("a.png");
    EXPECT_EQ(1, reader.Reads());
}

namespace {

// The texture bound now: its level 0 as bytes of the given format, and whether it has alpha.
Bytes TextureBytes(GLenum format, GLint* alphaBits)
{
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, alphaBits);
    Bytes bytes(size_t(width) * height * (format == GL_RGBA ? 4 : 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

GLint Integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

TEST(TextureLoader, UploadsTheDecodedRowsUnpaddedWithLinearFiltersAndLeavesThemBound)
{
    VqTest::GLWindow window;
    VqTest::MemoryReader reader;
    std::vector<DecodeCase> cases = DecodeCases();
    // Two RGB pixels a row: six bytes, which an alignment of 4 would pad to eight.
    cases.push_back({"rgb 2 wide", Png(2, 8, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                    15, 16, 17, 18}),
                     GL_RGB, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}});
    for (const DecodeCase& c : cases)
        reader.Add(c.name, VqTools::BuildPng(c.png));
    Vq::TextureLoader loader(&reader);
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        const unsigned long texture = loader.GetTexture(c.name);
        ASSERT_NE(0ul, texture);
        EXPECT_EQ(GLint(texture), Integer(GL_TEXTURE_BINDING_2D));
        EXPECT_EQ(1, Integer(GL_UNPACK_ALIGNMENT));
        GLint mag = 0, min = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        EXPECT_EQ(GL_LINEAR, mag);
        EXPECT_EQ(GL_LINEAR, min);
        GLint alphaBits = 0;
        EXPECT_EQ(BottomFirst(c.expected, c.png.height), TextureBytes(c.format, &alphaBits));
        EXPECT_EQ(c.format == GL_RGBA, alphaBits > 0);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(TextureLoader, ShowsATexture16384PixelsWide)
{
    VqTest::GLWindow window;
    ASSERT_GE(Integer(GL_MAX_TEXTURE_SIZE), 16384) << "the driver holds no texture this wide";
    // Eight bands of 2048 columns, each of its own colour.
    const auto colour = [](unsigned band) {
        return Bytes{static_cast<unsigned char>(band * 32), static_cast<unsigned char>(255 - band * 32),
                     static_cast<unsigned char>(band % 2 ? 255 : 0), 255};
    };
    const unsigned width = 16384, height = 64;
    Bytes rgba;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const Bytes c = colour(x / 2048);
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    VqTest::MemoryReader reader({{"images/wide.png", VqTools::BuildRgbaPng(width, height, rgba)}});
    Vq::TextureLoader loader(&reader);
    ASSERT_NE(0ul, loader.GetTexture("images/wide.png"));
    GLint uploaded = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &uploaded);
    EXPECT_EQ(16384, uploaded);

    // Across the whole window: band k covers the window's columns 80 k to 80 k + 79.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    Vq::DrawQuad(2.0f, 2.0f);
    glDisable(GL_TEXTURE_2D);
    for (unsigned band = 0; band < 8; ++band)
        EXPECT_EQ(colour(band), window.Pixel(80 * static_cast<int>(band) + 40, 240)) << band;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(TextureLoader, GetTextureUploadsOnceAndReturnsOneName)
{
    VqTest::GLWindow window;
    VqTest::MemoryReader reader({{"a.png", SmallRgb()}, {"b.png", SmallRgb()}});
    Vq::TextureLoader loader(&reader);
    // Never loaded: decoded and uploaded in the one call.
    const unsigned long a = loader.GetTexture("a.png");
    ASSERT_NE(0ul, a);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The second request makes no OpenGL call: the binding stays as it was.
    EXPECT_EQ(a, loader.GetTexture("a.png"));
    EXPECT_EQ(0, Integer(GL_TEXTURE_BINDING_2D));
    loader.Load("b.png");
    const unsigned long b = loader.GetTexture("b.png");
    EXPECT_NE(a, b);
    EXPECT_EQ(2, reader.Reads());
}

TEST(TextureLoader, DestructorDeletesEveryTextureAndImage)
{
    VqTest::GLWindow window;
    VqTest::MemoryReader reader(
        {{"up.png", SmallRgb()}, {"decoded.png", SmallRgb()}, {"bad.png", "bad"}});
    GLuint uploaded;
    {
        Vq::TextureLoader loader(&reader);
        uploaded = static_cast<GLuint>(loader.GetTexture("up.png"));
        loader.Load("decoded.png");  // decoded, never uploaded: freed too (the leak check sees it)
        EXPECT_THROW(loader.Load("bad.png"), Vq::Exception);
        ASSERT_TRUE(glIsTexture(uploaded));
    }
    EXPECT_FALSE(glIsTexture(uploaded));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
