/*
 * Draws textured images through a camera into a GL window and checks the pixels that come out.
 * Show holds what a picture needs: PNG files built in memory, a reader and loader for them, a
 * camera and a scene. A test adds its images, calls Start once to cache, load and reset, then
 * calls Frame for a time and inspects the pixels with At and Span. Images must be added before
 * Start, since that is where their files are read. Tests of failing files and refused attributes
 * do without Show and without a window.
 */
#include "vq/effects/HImage.h"

#include "vq/Exception.h"
#include "vq/Scene.h"
#include "vq/effects/HCamera.h"
#include "vq/io/TextureLoader.h"
#include "support/Effects.h"
#include "support/GLWindow.h"
#include "support/MemoryReader.h"
#include "tools/lib/PngWriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using VqTest::Attributes;
using VqTest::MakeEffect;
using Rgba = std::vector<unsigned char>;

// Alpha is the fourth value; it matters when a picture is built, while ExpectColour compares just
// the first three.
const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255},
           kWhite = {255, 255, 255, 255}, kBlack = {0, 0, 0, 255};

// An 8 x 8 RGBA picture in four one-coloured quarters: red top left, green top right, blue
// bottom left, white bottom right. Rows top first, as a PNG stores them.
std::string Quarters()
{
    std::vector<unsigned char> rows;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Row 0 is the top of the picture, so y < 4 picks the upper two quarters.
            const Rgba& c = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
            rows.insert(rows.end(), c.begin(), c.end());
        }
    return VqTools::BuildRgbaPng(8, 8, rows);
}

// One colour all over, 4 x 4.
std::string Plain(const Rgba& c)
{
    // Sixteen copies of the pixel, one for each of the 4 x 4 places.
    std::vector<unsigned char> rows;
    for (int i = 0; i < 16; ++i)
        rows.insert(rows.end(), c.begin(), c.end());
    return VqTools::BuildRgbaPng(4, 4, rows);
}

// A window, the files, the loaders and a scene that draws the given handlers after a camera:
// by default an orthographic one 50 units back, so one unit is 0.8 pixels and the picture's
// (400, 300) is the window's centre.
class Show {
public:
    // The camera goes into the scene first, so its view and blending are in force when the images
    // draw. Its two keys hold the same z, which keeps the view still over the whole range.
    explicit Show(const char* cameraType = "ortho", const char* cameraZ = "50")
        : m_Loader(&m_Reader),
          m_Camera(MakeEffect<Vq::HCamera>({{"type", cameraType}},
                                           {{{"time", "0"}, {"z", cameraZ}},
                                            {{"time", "100000"}, {"z", cameraZ}}}))
    {
        m_Reader.Add("quarters.png", Quarters());
        m_Reader.Add("white.png", Plain(kWhite));
        m_Reader.Add("blue.png", Plain(kBlue));
        // An alpha of 128 gives a weight of 128 / 255, about 0.502, when blended.
        m_Reader.Add("red-half.png", Plain({255, 0, 0, 128}));
        m_Reader.Add("white-half.png", Plain({255, 255, 255, 128}));
        m_Scene.SetRange(0, 100000);
        m_Scene.AddHandler(m_Camera.get());
    }

    // Show owns the image and the scene gets a plain pointer. The vector may move its unique_ptrs
    // as it grows, but the images stay where they are, so those pointers and the returned one hold
    // as long as the Show does.
    Vq::HImage* Add(const char* file, std::vector<Attributes> nodes)
    {
        m_Images.push_back(MakeEffect<Vq::HImage>({{"file", file}}, nodes));
        m_Scene.AddHandler(m_Images.back().get());
        return m_Images.back().get();
    }
    // The caller keeps ownership, so the handler must live until the last Frame. It draws after
    // whatever was added before it.
    void AddHandler(Vq::Handler* handler) { m_Scene.AddHandler(handler); }

    // The stages of a run up to the pass.
    void Start()
    {
        // The resources come first because caching already reads the files through them.
        m_Scene.SetResources(&m_Reader, &m_Loader, nullptr);
        m_Scene.CacheData();
        m_Scene.LoadData();
        m_Scene.Reset();
    }

    // One frame as the frame loop draws it, then the picture read back.
    void Frame(long t)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        m_Scene.Draw(t);
        m_Pixels.assign(640 * 480 * 4, 0);
        // Packs the rows without gaps, which the index in At counts on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The buffers are not swapped after drawing, so the finished picture is still in the back
        // buffer.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    }

    // Rows count upwards from the bottom of the window, as glReadPixels delivers them, so a larger
    // y is higher up. There is no range check: x must be 0 to 639 and y 0 to 479, and a Frame must
    // have been drawn.
    Rgba At(int x, int y) const
    {
        const unsigned char* p = &m_Pixels[(y * 640 + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // First and last lit pixel of row y, or (-1, -1).
    std::pair<int, int> Span(int y) const
    {
        // Gaps between lit pixels are not noticed, and alpha does not count as light. Callers take
        // second - first + 1 as the width: 120 to 199 is 80 pixels.
        int first = -1, last = -1;
        for (int x = 0; x < 640; ++x) {
            const Rgba c = At(x, y);
            if (c[0] + c[1] + c[2] > 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }

    // The window first: the loader deletes its textures while the context still exists.
    VqTest::GLWindow m_Window;
    // Declared ahead of the loader, which is given its address, so it is built first and destroyed
    // last.
    VqTest::MemoryReader m_Reader;
    Vq::TextureLoader m_Loader;

private:
    std::unique_ptr<Vq::HCamera> m_Camera;
    std::vector<std::unique_ptr<Vq::HImage>> m_Images;
    // Declared after the camera and the images, so the scene goes before the handlers it points
    // to.
    Vq::Scene m_Scene;
    std::vector<unsigned char> m_Pixels;
};

// The default tolerance of 2 absorbs rounding in filtering and blending. Alpha is not compared.
void ExpectColour(const Rgba& expected, const Rgba& actual, int tolerance = 2)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance)
            << "channel " << i << " of (" << int(actual[0]) << ", " << int(actual[1]) << ", "
            << int(actual[2]) << ")";
}

// Two keys that hold the same values: the image stands still.
std::vector<Attributes> Still(Attributes values)
{
    // Keys at 0 and 1000 give the image a range to be drawn in. The values must not hold a time of
    // their own, as it is added here.
    Attributes first = values, last = values;
    first.insert(first.begin(), {"time", "0"});
    last.insert(last.begin(), {"time", "1000"});
    return {first, last};
}

TEST(HImage, ShowsItsTexelsUprightWhereItIsPlaced)
{
    // Centre (400, 300), 400 x 300 units: pixels 160 to 479 across, 120 to 359 up.
    Show show;
    // The picture covers 320 x 240 pixels, so one of its 8 x 8 texels is 40 x 30. Each colour
    // below is sampled at the middle of its quarter, two texels from the edges, where the filter
    // does not mix in a neighbour.
    show.Add("quarters.png", Still({{"x", "400"}, {"y", "300"}, {"xs", "400"}, {"ys", "300"}}));
    show.Start();
    show.Frame(0);
    ExpectColour(kRed, show.At(240, 300));
    ExpectColour(kGreen, show.At(400, 300));
    ExpectColour(kBlue, show.At(240, 180));
    ExpectColour(kWhite, show.At(400, 180));
    EXPECT_EQ(std::make_pair(160, 479), show.Span(240));
    // Row 119 is just below the image and row 360 just above it.
    ExpectColour(kBlack, show.At(320, 119));
    ExpectColour(kBlack, show.At(320, 360));
    // Within half a texel of the edges the filter reaches round to the opposite edge (the
    // texture repeats); further in a quarter is its own colour.
    ExpectColour(kRed, show.At(185, 335));
}

TEST(HImage, TurnsAboutItsCentre)
{
    struct Case {
        const char* name;
        // With a quarter turn anticlockwise the top right quarter moves to the top left, so green
        // appears there and white follows it to the top right. Half a turn about y swaps left and
        // right, and the picture must still be visible from its back.
        Attributes turn;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"a quarter turn about z, anticlockwise", {{"zr", "90"}}, kGreen, kWhite, kRed, kBlue},
        {"half a turn about y shows it from behind", {{"yr", "180"}}, kGreen, kRed, kWhite, kBlue},
        {"half a turn about x turns it upside down", {{"xr", "180"}}, kBlue, kWhite, kRed, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show show;
        // Equal sides keep the square on the same pixels after a quarter turn, so the same four
        // sample points serve all cases.
        Attributes values = {{"x", "400"}, {"y", "300"}, {"xs", "300"}, {"ys", "300"}};
        values.insert(values.end(), c.turn.begin(), c.turn.end());
        show.Add("quarters.png", Still(values));
        show.Start();
        show.Frame(0);
        // The square spans pixels 200 to 439 both ways from 120 up.
        ExpectColour(c.topLeft, show.At(260, 300));
        ExpectColour(c.topRight, show.At(380, 300));
        ExpectColour(c.bottomLeft, show.At(260, 180));
        ExpectColour(c.bottomRight, show.At(380, 180));
    }
}

TEST(HImage, BrightnessScalesTheTexels)
{
    struct Case {
        const char* light;
        // Expected channel value: 0.5 * 255 = 127.5 shows as 128 and 0.25 * 255 = 63.75 as 64. A
        // light of 2 or -1 ends at the limits 255 and 0.
        int level;
    } cases[] = {{"1", 255}, {"0.5", 128}, {"0.25", 64}, {"0", 0}, {"2", 255}, {"-1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        Show show;
        show.Add("quarters.png",
                 Still({{"x", "400"}, {"y", "300"}, {"xs", "400"}, {"ys", "300"}, {"light", c.light}}));
        show.Start();
        show.Frame(0);
        ExpectColour({static_cast<unsigned char>(c.level), 0, 0, 255}, show.At(240, 300));
        const auto level = static_cast<unsigned char>(c.level);
        // The white quarter shows that all three channels are scaled alike; the red one above says
        // nothing about green and blue.
        ExpectColour({level, level, level, 255}, show.At(400, 180));
    }
}

TEST(HImage, LinearKeysMoveSmoothlySharpKeysJump)
{
    // x in units; each image is 100 x 100 units at y 300, so its centre pixel is 0.8 x.
    struct Frame {
        long t;
        int centre; // pixel column of the centre
        int width;  // lit pixels across
    };
    struct Case {
        const char* name;
        std::vector<Attributes> nodes;
        // Linear at 500 is halfway from 200 to 600, so 400 * 0.8 = 320. A sharp key rules the
        // stretch leading up to it: its values, size included, hold from the key before it, so x =
        // 600 shows at 480 from time 0 on. In the last case 1500 lies halfway from 300 to 700,
        // giving 500 * 0.8 = 400.
        std::vector<Frame> frames;
    } cases[] = {
        {"linear", {{{"time", "0"}, {"x", "200"}}, {{"time", "1000"}, {"x", "600"}}},
         {{0, 160, 80}, {500, 320, 80}, {1000, 480, 80}}},
        {"sharp, with its size",
         {{{"time", "0"}, {"x", "200"}}, {{"time", "1000"}, {"x", "600"}, {"xs", "200"}, {"curve", "sharp"}}},
         {{0, 480, 160}, {500, 480, 160}, {1000, 480, 160}}},
        {"the first key's curve plays no part",
         {{{"time", "0"}, {"x", "200"}, {"curve", "sharp"}}, {{"time", "1000"}, {"x", "600"}}},
         {{0, 160, 80}, {500, 320, 80}}},
        {"sharp then linear",
         {{{"time", "0"}, {"x", "100"}},
          {{"time", "1000"}, {"x", "300"}, {"curve", "sharp"}},
          {{"time", "2000"}, {"x", "700"}}},
         {{0, 240, 80}, {1000, 240, 80}, {1500, 400, 80}, {2000, 560, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show show;
        std::vector<Attributes> nodes = c.nodes;
        for (Attributes& node : nodes) {
            node.push_back({"y", "300"});
            node.push_back({"ys", "100"});
            // A default width is added just where the node has none, so the sharp case keeps its
            // own xs of 200 and no attribute appears twice.
            bool sized = false;
            for (const auto& a : node)
                sized |= a.first == "xs";
            if (!sized)
                node.push_back({"xs", "100"});
        }
        show.Add("white.png", nodes);
        show.Start();
        // The frames run in rising time on one Show, as they would in a pass.
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE(frame.t);
            show.Frame(frame.t);
            // Row 240 is y 300 * 0.8, the middle of the image. For 120 to 199 the centre comes out
            // as (120 + 199 + 1) / 2 = 160.
            const auto span = show.Span(240);
            EXPECT_NEAR(frame.centre, (span.first + span.second + 1) / 2.0, 1);
            EXPECT_NEAR(frame.width, span.second - span.first + 1, 1);
        }
    }
}

TEST(HImage, SharpKeysJumpInBrightnessAndTurnToo)
{
    Show show;
    show.Add("quarters.png",
             {{{"time", "0"}, {"x", "400"}, {"y", "300"}, {"xs", "300"}, {"ys", "300"}},
              {{"time", "1000"}, {"x", "400"}, {"y", "300"}, {"xs", "300"}, {"ys", "300"},
               {"zr", "90"}, {"light", "0.5"}, {"curve", "sharp"}}});
    show.Start();
    // The turn and the dimming of the second key must be complete at the first frame and unchanged
    // one step before that key.
    for (long t : {0L, 999L}) {
        SCOPED_TRACE(t);
        show.Frame(t);
        ExpectColour({0, 128, 0, 255}, show.At(260, 300)); // green at the top left
        ExpectColour({128, 0, 0, 255}, show.At(260, 180));
    }
}

TEST(HImage, NodeDefaultsDrawAUnitSquareAtTheOrigin)
{
    // Perspective, 2 units back: the window's height shows 4 tan(22.5 deg) = 1.657 units.
    Show show("persp", "2");
    show.Add("white.png", {{{"time", "0"}}, {{"time", "1000"}}});
    show.Start();
    show.Frame(0);
    // About 289.7 pixels for one unit. Half of it cut to an integer is 144, so the checks below
    // look two rows inside the upper edge, 382, and two rows outside it, 386.
    const double side = 480 / (4 * 0.41421356);
    const auto span = show.Span(240);
    EXPECT_NEAR(side, span.second - span.first + 1, 2);
    EXPECT_NEAR(320, (span.first + span.second + 1) / 2.0, 1);
    ExpectColour(kWhite, show.At(320, 240));
    ExpectColour(kWhite, show.At(320, 240 + int(side / 2) - 2));
    ExpectColour(kBlack, show.At(320, 240 + int(side / 2) + 2));
}

// With source alpha the red channel is 255 * 128 / 255 = 128 and the blue keeps 127 of its 255.
// Additive blending gives the same red but leaves the blue at 255.
TEST(HImage, AlphaBlendsWithTheFramesBlending)
{
    // Half-transparent red over opaque blue, with the camera's blending and with additive
    // blending left by a handler between them.
    class Additive : public Vq::Handler {
    public:
        Additive() { SetRange(0, 100000); }
        void Draw(long) override { glBlendFunc(GL_SRC_ALPHA, GL_ONE); }
        void Reset() override {}
        void CacheData() override {}
        void LoadData() override {}
        void Init() override {}
    };
    for (bool additive : {false, true}) {
        SCOPED_TRACE(additive ? "additive" : "source alpha");
        Show show;
        const Attributes place = {{"x", "400"}, {"y", "300"}, {"xs", "400"}, {"ys", "300"}};
        show.Add("blue.png", Still(place));
        // It must be added after the camera, which sets its own blending on each draw, and before
        // the red image that is to use it.
        Additive blend;
        if (additive)
            show.AddHandler(&blend);
        show.Add("red-half.png", Still(place));
        show.Start();
        show.Frame(0);
        ExpectColour({128, 0, static_cast<unsigned char>(additive ? 255 : 127), 255},
                     show.At(320, 240));
    }
}

TEST(HImage, LeavesColourAndTextureButRestoresTheRest)
{
    Show show;
    Vq::HImage* image = show.Add("white.png", Still({{"light", "0.5"}}));
    show.Start();
    GLint depth = 0, after = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // Switched on beforehand so that the check after Draw can tell restored lighting from lighting
    // left off.
    glEnable(GL_LIGHTING);
    // Drawn directly and not through the scene, so the state read next comes from this image and
    // not from another handler.
    image->Draw(0);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
    // An equal depth shows that each matrix pushed by Draw is popped again.
    EXPECT_EQ(depth, after);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The light of 0.5 stays behind as the current colour, with alpha at 1, so a handler drawn
    // later has to set its own.
    EXPECT_FLOAT_EQ(0.5f, colour[0]);
    EXPECT_FLOAT_EQ(0.5f, colour[1]);
    EXPECT_FLOAT_EQ(0.5f, colour[2]);
    EXPECT_FLOAT_EQ(1.0f, colour[3]);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLint>(show.m_Loader.GetTexture("white.png")), bound);
    // Without this check the comparison above could pass with no texture at all, 0 against 0.
    EXPECT_NE(0, bound);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(HImage, ImagesOfOneFileShareOneDecodingAndOneTexture)
{
    Show show;
    show.Add("white.png", Still({{"x", "200"}, {"y", "300"}, {"xs", "100"}, {"ys", "100"}}));
    show.Add("white.png", Still({{"x", "600"}, {"y", "300"}, {"xs", "100"}, {"ys", "100"}}));
    show.Start();
    // Counted before a frame is drawn: the second image must find the file already read during
    // Start.
    EXPECT_EQ(1, show.m_Reader.Reads());
    show.Frame(0);
    ExpectColour(kWhite, show.At(160, 240));
    ExpectColour(kWhite, show.At(480, 240));
}

TEST(HImage, AFileThatIsMissingOrNoPngFailsWhileCaching)
{
    struct Case {
        const char* file;
        const char* tag;
        // Null leaves the text unchecked; the first failure comes from the test's own reader.
        const char* message;
    } cases[] = {
        {"nothing.png", "[MemoryReader::Read]", nullptr},
        {"text.png", "[Image::Load]", "Image is not png: text.png."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        VqTest::MemoryReader reader;
        reader.Add("text.png", "not a picture at all");
        Vq::TextureLoader loader(&reader);
        auto image = MakeEffect<Vq::HImage>({{"file", c.file}}, {{{"time", "0"}}, {{"time", "9"}}});
        // Caching gets by with the reader and the loader alone and makes no use of a GL window, so
        // both failures show up before any drawing.
        image->SetResources(&reader, &loader, nullptr);
        try {
            image->CacheData();
            ADD_FAILURE() << "cached";
        } catch (const Vq::Exception& e) {
            // The function name tells the two failures apart: one comes from reading, the other
            // from decoding bytes that were read without trouble.
            EXPECT_STREQ(c.tag, e.GetFunctionName());
            if (c.message) {
                EXPECT_STREQ(c.message, e.GetMessage());
            }
        }
    }
}

// The curve text is compared exactly and repeated unchanged in the message, even when empty, with
// a trailing blank or with a quote in it. The first key's curve is checked too, although it plays
// no part in the movement.
TEST(HImage, UnknownCurvesAreRefused)
{
    struct Case {
        std::vector<Attributes> nodes;
        const char* message;
    } cases[] = {
        {{{{"time", "0"}}, {{"time", "10"}, {"curve", "Linear"}}}, "Unknown curvetype: Linear."},
        {{{{"time", "0"}}, {{"time", "10"}, {"curve", "SHARP"}}}, "Unknown curvetype: SHARP."},
        {{{{"time", "0"}}, {{"time", "10"}, {"curve", "sharp "}}}, "Unknown curvetype: sharp ."},
        {{{{"time", "0"}}, {{"time", "10"}, {"curve", ""}}}, "Unknown curvetype: ."},
        {{{{"time", "0"}, {"curve", "smooth"}}, {{"time", "10"}}}, "Unknown curvetype: smooth."},
        {{{{"time", "0"}}, {{"time", "5"}}, {{"time", "10"}, {"curve", "li\"near"}}},
         "Unknown curvetype: li\"near."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            // Building the effect is enough to get the refusal. No reader is set, so a.png need
            // not exist.
            MakeEffect<Vq::HImage>({{"file", "a.png"}}, c.nodes);
            ADD_FAILURE() << "accepted";
        } catch (const Vq::Exception& e) {
            EXPECT_STREQ("[HImage::Init]", e.GetFunctionName());
            EXPECT_STREQ(c.message, e.GetMessage());
        }
    }
    // Both known texts, and none at all, are taken; the range runs from the first key to the last.
    auto image = MakeEffect<Vq::HImage>(
        {{"file", "a.png"}},
        {{{"time", "20"}, {"curve", "sharp"}}, {{"time", "30"}, {"curve", "linear"}}, {{"time", "45"}}});
    // Both ends of the range, 20 and 45, are active; one step outside either is not.
    EXPECT_FALSE(image->IsActive(19));
    EXPECT_TRUE(image->IsActive(20));
    EXPECT_TRUE(image->IsActive(45));
    EXPECT_FALSE(image->IsActive(46));
}

} // namespace
