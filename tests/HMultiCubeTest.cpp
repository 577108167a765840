/*
 * Draws the four by four by four grid of Vq::HMultiCube and checks where the cubes stand, how they
 * are lit and textured, and which OpenGL state Draw leaves. Held and Still make the keys, Project
 * sets up a parallel view, and PixelX and PixelY turn grid coordinates into pixels to sample. Draw
 * leaves the depth test off and blending additive, so Project runs again before a new drawing is
 * sampled, and HCamera is checked to bring both back in the next frame.
 */
#include "vq/effects/HMultiCube.h"

#include "vq/Exception.h"
#include "vq/effects/HCamera.h"
#include "support/Effects.h"
#include "support/GLState.h"
#include "support/GLWindow.h"
#include "support/Resources.h"
#include "tools/lib/PngWriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using VqTest::Attributes;
using VqTest::MakeEffect;
using VqTest::GetLight;
using VqTest::GetFloats;
using VqTest::GetInt;
using VqTest::Frame;

// Two keys, at 0 and 1000 ms, with the same attributes.
std::vector<Attributes> Held(const Attributes& more)
{
    // With equal values at both ends it does not matter at which time between them Draw is called.
    Attributes first = {{"time", "0"}}, last = {{"time", "1000"}};
    first.insert(first.end(), more.begin(), more.end());
    last.insert(last.end(), more.begin(), more.end());
    return {first, last};
}

// Keys that hold the grid 50 units in front of the eye, with more attributes.
std::vector<Attributes> Still(Attributes more = {})
{
    // The list is taken by value because z is put in front of it. Keys that need a z of their own
    // go to Held directly.
    more.insert(more.begin(), {"z", "-50"});
    return Held(more);
}

// 32 pixels a unit, the origin at the window's centre; only what lies between near and far in
// front of the eye is drawn. Blending is on, as the frame state has it.
void Project(double nearPlane = 1, double farPlane = 100)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 640 / 20 and 480 / 15 both give 32 pixels a unit. A parallel view keeps sizes the same at
    // each distance, so the near and far planes can cut out one layer without moving it on the
    // screen.
    glOrtho(-10, 10, -7.5, 7.5, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Window pixel of a grid coordinate under Project().
int PixelX(float x) { return static_cast<int>((x + 10) * 32); }
// The centre at -4.5 gives (-4.5 + 7.5) * 32 = 96. The offset differs from that of x because the
// view is wider than it is high.
int PixelY(float y) { return static_cast<int>((y + 7.5f) * 32); }

bool Dark(const std::vector<unsigned char>& pixel)
{
    return pixel[0] < 3 && pixel[1] < 3 && pixel[2] < 3;
}

std::string Plain(unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 4; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    return VqTools::BuildRgbaPng(2, 2, rgba);
}

// Four centres 3 apart, placed evenly about 0. A cube of side 2 reaches 1 to each side, so the one
// at 1.5 ends at 2.5 and the next begins at 3.5, with the gap's middle at 3.
const float kCentres[4] = {-4.5f, -1.5f, 1.5f, 4.5f};
const float kGaps[3] = {-3, 0, 3};

class MultiCubeEffect : public ::testing::Test {
protected:
    VqTest::GLWindow window;
};

// Samples the grid slice by slice, because seen straight on each layer lies exactly behind the one
// in front.
TEST_F(MultiCubeEffect, SixtyFourCubesOfSideTwoAtPitchThree)
{
    VqTest::Resources resources;
    auto cubes = MakeEffect<Vq::HMultiCube>({}, Still());
    resources.Prepare(*cubes);

    // One layer of the grid at a time: the slab from near to far holds the cubes whose centre
    // lies at z, and the gaps of 1 between the layers.
    for (const float z : kCentres) {
        SCOPED_TRACE("layer at z " + std::to_string(z));
        // With the grid at z = -50 a layer lies 50 - z in front of the eye. For z = 4.5 the view
        // spans 44 to 47: this layer's cubes fill 44.5 to 46.5, and the next layer starts at 47.5.
        Project(50 - z - 1.5, 50 - z + 1.5);
        cubes->Draw(500);
        for (const float x : kCentres)
            for (const float y : kCentres) {
                EXPECT_FALSE(Dark(window.Pixel(PixelX(x), PixelY(y)))) << "no cube at " << x << ", " << y;
                // 0.8 from the centre: still inside the cube's face.
                EXPECT_FALSE(Dark(window.Pixel(PixelX(x + 0.8f), PixelY(y - 0.8f)))) << "cube at " << x << ", " << y << " too small";
            }
        for (const float gap : kGaps)
            for (const float across : kCentres) {
                EXPECT_TRUE(Dark(window.Pixel(PixelX(gap), PixelY(across)))) << "no gap at x " << gap;
                EXPECT_TRUE(Dark(window.Pixel(PixelX(across), PixelY(gap)))) << "no gap at y " << gap;
            }
        // The outermost faces end at 5.5, so 6.5 is one unit beyond the grid.
        for (const float outside : {-6.5f, 6.5f}) {
            EXPECT_TRUE(Dark(window.Pixel(PixelX(outside), PixelY(0.5f))));
            EXPECT_TRUE(Dark(window.Pixel(PixelX(0.5f), PixelY(outside))));
        }
    }
    // Nothing lies in the gaps between the layers.
    for (const float z : kGaps) {
        SCOPED_TRACE("gap at z " + std::to_string(z));
        // For z = 3 the slab runs from 46.6 to 47.4, inside the gap between 46.5 and 47.5.
        Project(50 - z - 0.4, 50 - z + 0.4);
        cubes->Draw(500);
        const std::vector<unsigned char> frame = Frame();
        for (std::size_t i = 0; i < frame.size(); ++i)
            ASSERT_GT(3, frame[i]) << "byte " << i;
    }
}

// Tells by colour channel whether light and texture take part: white light on a green texture
// leaves just green, red light without a texture just red.
TEST_F(MultiCubeEffect, LitByLightOneAndTexturedOnlyWithATexture)
{
    VqTest::Resources resources({{"images/green.png", Plain(0, 255, 0)}});
    struct Case {
        const char* name;
        Attributes handler;
        Attributes keys;
        bool red, green, blue;
        int reads;
    };
    const Case cases[] = {
        {"white light, untextured", {}, {}, true, true, true, 0},
        {"red light, untextured", {}, {{"g", "0"}, {"b", "0"}}, true, false, false, 0},
        {"white light on a green texture", {{"texture", "images/green.png"}}, {}, false, true, false, 1},
        {"no light", {}, {{"light", "0"}}, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cubes = MakeEffect<Vq::HMultiCube>(c.handler, Still(c.keys));
        // The reader is shared by the cases, so the reads of one case are a difference.
        const int reads = resources.reader.Reads();
        resources.Prepare(*cubes);
        EXPECT_EQ(c.reads, resources.reader.Reads() - reads);
        Project();
        cubes->Draw(0);
        for (const float x : kCentres)
            for (const float y : kCentres) {
                const std::vector<unsigned char> pixel = window.Pixel(PixelX(x), PixelY(y));
                // Lit or unlit is what counts here, with 10 as the limit, so the exact shade of a
                // cube does not matter.
                EXPECT_EQ(c.red, pixel[0] > 10) << x << ", " << y << ": " << int(pixel[0]);
                EXPECT_EQ(c.green, pixel[1] > 10) << x << ", " << y << ": " << int(pixel[1]);
                EXPECT_EQ(c.blue, pixel[2] > 10) << x << ", " << y << ": " << int(pixel[2]);
            }
    }
}

// The grid is turned, as layers straight behind each other could hide a missing or added cube.
// Zero, negative and unreadable counts must give the reference frame byte for byte.
TEST_F(MultiCubeEffect, CubesAttributeChangesNothing)
{
    VqTest::Resources resources;
    auto reference = MakeEffect<Vq::HMultiCube>({}, Still({{"xr", "20"}, {"yr", "30"}}));
    resources.Prepare(*reference);
    Project();
    reference->Draw(0);
    const std::vector<unsigned char> expected = Frame();

    for (const char* count : {"0", "1", "100", "-7", "many"}) {
        SCOPED_TRACE(std::string("cubes ") + count);
        auto cubes = MakeEffect<Vq::HMultiCube>({{"cubes", count}}, Still({{"xr", "20"}, {"yr", "30"}}));
        resources.Prepare(*cubes);
        Project();
        cubes->Draw(0);
        EXPECT_TRUE(expected == Frame());
    }
}

TEST_F(MultiCubeEffect, DrawLeavesDepthTestOffBlendingAdditiveAndLightOneInEyeSpace)
{
    VqTest::Resources resources({{"images/green.png", Plain(0, 255, 0)}});
    struct Case {
        const char* name;
        Attributes handler;
        Attributes keys;
        // Light 1's eye-space position under a view moved back by 10.
        std::array<float, 4> light;
    };
    // The light stands at (0, 0, 8) in the grid's own space and goes through the keys'
    // transformation and then the view. In place that gives z = 8 - 10 = -2, stretched 2 * 8 - 10
    // = 6, and a turn of 90 degrees about x carries the 8 to -y.
    const Case cases[] = {
        {"in place", {}, {}, {0, 0, -2, 1}},
        {"moved", {}, {{"x", "1"}, {"y", "2"}, {"z", "3"}}, {1, 2, 1, 1}},
        {"stretched along z", {}, {{"zs", "2"}}, {0, 0, 6, 1}},
        {"turned about x", {{"texture", "images/green.png"}}, {{"xr", "90"}}, {0, -8, -10, 1}},
        {"turned about y", {}, {{"yr", "90"}}, {8, 0, -10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attributes keys = c.keys;
        keys.insert(keys.end(), {{"light", "0.5"}, {"r", "1"}, {"g", "0.5"}, {"b", "0.25"}});
        auto cubes = MakeEffect<Vq::HMultiCube>(c.handler, Held(keys));
        resources.Prepare(*cubes);
        Project();
        glTranslatef(0, 0, -10);
        std::array<float, 16> before{}, after{};
        glGetFloatv(GL_MODELVIEW_MATRIX, before.data());

        cubes->Draw(500);

        glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
        EXPECT_EQ(before, after);
        EXPECT_EQ(1, GetInt(GL_MODELVIEW_STACK_DEPTH));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(GL_SRC_ALPHA, GetInt(GL_BLEND_SRC));
        EXPECT_EQ(GL_ONE, GetInt(GL_BLEND_DST));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ((std::array<float, 4>{0.5f, 0.25f, 0.125f, 1}), GetFloats(GL_CURRENT_COLOR));
        const float r = static_cast<float>(0.5 * 0.3), g = static_cast<float>(0.5 * 0.3 * 0.5),
                    b = static_cast<float>(0.5 * 0.3 * 0.25);
        EXPECT_EQ((std::array<float, 4>{r, g, b, 0}), GetLight(GL_DIFFUSE));
        EXPECT_EQ((std::array<float, 4>{r, g, b, 1}), GetFloats(GL_LIGHT_MODEL_AMBIENT));
        // Only the textured case has handler attributes, so an empty list means texture 0.
        const GLint texture = c.handler.empty() ? 0 : static_cast<GLint>(resources.textures.GetTexture("images/green.png"));
        EXPECT_EQ(texture, GetInt(GL_TEXTURE_BINDING_2D));

        // The position stays where it was put in eye space, whatever the matrix does next.
        glLoadIdentity();
        glTranslatef(5, 5, 5);
        const std::array<float, 4> position = GetLight(GL_POSITION);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.light[i], position[i], 1e-5) << "component " << i;
    }
}

TEST_F(MultiCubeEffect, TheCameraTakesBackDepthTestAndBlendFunction)
{
    VqTest::Resources resources;
    auto cubes = MakeEffect<Vq::HMultiCube>({}, Still());
    auto camera = MakeEffect<Vq::HCamera>({}, {{{"time", "0"}, {"z", "10"}}, {{"time", "1000"}, {"z", "10"}}});
    resources.Prepare(*cubes);
    resources.Prepare(*camera);
    Project();

    // Frame 1: the camera, then the cubes; the rest of the frame and the next one begin with
    // the cubes' state.
    camera->Draw(0);
    cubes->Draw(0);
    // Resetting the matrix touches neither the depth test nor the blend function, so the change
    // seen in frame 2 has to come from the camera.
    glLoadIdentity();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GL_ONE, GetInt(GL_BLEND_DST));
    // Frame 2: the camera's frame state is back.
    camera->Draw(40);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GL_LEQUAL, GetInt(GL_DEPTH_FUNC));
    EXPECT_EQ(GL_SRC_ALPHA, GetInt(GL_BLEND_SRC));
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, GetInt(GL_BLEND_DST));
}

// Neither path may get past CacheData: one has no file, the other has bytes that are no PNG. No
// window exists here, as nothing is loaded or drawn.
TEST(MultiCubeEffectFiles, AMissingOrBrokenTextureFailsWhileCaching)
{
    VqTest::Resources resources({{"images/broken.png", std::string("no PNG at all")}});
    for (const char* path : {"images/missing.png", "images/broken.png"}) {
        SCOPED_TRACE(path);
        auto cubes = MakeEffect<Vq::HMultiCube>({{"texture", path}}, Still());
        cubes->SetResources(&resources.reader, &resources.textures, &resources.models);
        EXPECT_THROW(cubes->CacheData(), Vq::Exception);
    }
}

} // namespace
