/*
 * Builds small ms3d models and PNG textures in memory, plays them through Vq::HModel and checks
 * both the pixels and the OpenGL state left after Draw. Squares makes the model bytes, Resources
 * serves them under file names, and MakeEffect builds a handler from its own attributes and its
 * keys. Before Draw a handler is made ready by Prepare, or by hand in the order SetResources,
 * CacheData, LoadData, Reset. The cases of one test share a window, so OpenGL state runs on from
 * case to case.
 */
#include "vq/effects/HModel.h"

#include "vq/Exception.h"
#include "support/Effects.h"
#include "support/GLState.h"
#include "support/GLWindow.h"
#include "support/Resources.h"
#include "tools/lib/Ms3dWriter.h"
#include "tools/lib/PngWriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using VqTest::Attributes;
using VqTest::MakeEffect;
using VqTest::GetLight;
using VqTest::GetFloats;
using VqTest::GetInt;
using VqTest::ProjectCentred;

// Describes one group of the test model. The defaults give a white material that reflects the full
// light and has no glow, so a test sets just what it wants to differ.
struct Square {
    explicit Square(float x) : centreX(x) {}

    // World x of the centre. At 80 pixels a unit and with x = 0 on pixel 320, a square at -1.5
    // covers pixels 120 to 280 and is sampled at 200.
    float centreX;
    // The group's material; none when absent.
    bool hasMaterial = true;
    std::array<float, 4> ambient = {1, 1, 1, 1};
    std::array<float, 4> diffuse = {1, 1, 1, 1};
    std::array<float, 4> emissive = {0, 0, 0, 1};
    std::string texture;
};

// Flat squares of side 2 in the plane z = 0 facing +z, centred on (centreX, 0), one group and
// material each, drawn in the order given.
std::string Squares(const std::vector<Square>& squares)
{
    VqTools::Ms3dModel model;
    for (const Square& square : squares) {
        // Taken before the four corners are added, so it is the index of this square's first
        // vertex: 0 for the first square, 4 for the second.
        const unsigned first = static_cast<unsigned>(model.vertices.size() / 3);
        const float x = square.centreX;
        model.vertices.insert(model.vertices.end(),
                              {x - 1, -1, 0, x + 1, -1, 0, x + 1, 1, 0, x - 1, 1, 0});
        VqTools::Ms3dGroup group;
        group.name = "square";
        // Both triangles run counterclockwise seen from +z, which agrees with the normal, and
        // share the diagonal from corner 0 to corner 2.
        for (const auto& corners : {std::array<unsigned, 3>{0, 1, 2}, std::array<unsigned, 3>{0, 2, 3}}) {
            VqTools::Ms3dTriangle triangle;
            for (int k = 0; k < 3; ++k) {
                const unsigned corner = corners[k];
                triangle.vertices[k] = first + corner;
                triangle.normals[k][2] = 1;
                // The corners run counterclockwise from the bottom left and get (s, t) of (0, 1),
                // (1, 1), (1, 0) and (0, 0), so t is 0 at the top edge.
                triangle.s[k] = corner == 1 || corner == 2 ? 1.0f : 0.0f;
                triangle.t[k] = corner >= 2 ? 0.0f : 1.0f;
            }
            // The group is pushed only after its triangles, so the present number of groups is the
            // index it is going to have. The triangle and material indices are taken in the same
            // way, before their push_back.
            triangle.group = static_cast<unsigned>(model.groups.size());
            group.triangles.push_back(static_cast<unsigned>(model.triangles.size()));
            model.triangles.push_back(triangle);
        }
        if (square.hasMaterial) {
            VqTools::Ms3dMaterial material;
            material.name = "plain";
            std::copy(square.ambient.begin(), square.ambient.end(), material.ambient);
            std::copy(square.diffuse.begin(), square.diffuse.end(), material.diffuse);
            std::copy(square.emissive.begin(), square.emissive.end(), material.emissive);
            material.texture = square.texture;
            group.material = static_cast<int>(model.materials.size());
            model.materials.push_back(material);
        }
        model.groups.push_back(group);
    }
    return VqTools::BuildMs3d(model);
}

// A 2 x 2 PNG in one colour.
std::string Plain(unsigned char r, unsigned char g, unsigned char b)
{
    // One opaque colour in all four pixels makes the sampled colour independent of texture
    // coordinates and filtering.
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 4; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    return VqTools::BuildRgbaPng(2, 2, rgba);
}

using Rgb = std::array<int, 3>;

// The colour at window pixel (x, y), within two steps of expected in every channel.
void ExpectPixel(const VqTest::GLWindow& window, int x, int y, const Rgb& expected, const std::string& what)
{
    const std::vector<unsigned char> pixel = window.Pixel(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c], pixel[c], 2) << what << " at (" << x << ", " << y << "), channel " << c;
}

int Channel(double light, double c)
{
    return std::min(255, static_cast<int>(light * 0.3 * c * 255 + 0.5));
}

// gtest builds the fixture anew for each test, so the window is there before the test body makes
// its first OpenGL call.
class ModelEffect : public ::testing::Test {
protected:
    VqTest::GLWindow window;
};

// Separates the two lights by material: one square shows their sum, the other the diffuse light
// alone, so a mistake in one of them can be told from the pixels.
TEST_F(ModelEffect, LightOneAndTheAmbientLightTakeLightTimesPointThreeTimesTheColour)
{
    // The left square's white material takes both the ambient and the diffuse light; the right
    // one reflects only green diffuse light and glows a little blue of its own.
    Square white{-1.5f};
    Square green{1.5f};
    green.ambient = {0, 0, 0, 1};
    green.diffuse = {0, 1, 0, 1};
    green.emissive = {0, 0, 0.2f, 1};
    VqTest::Resources resources({{"models/squares.ms3d", Squares({white, green})}});

    struct Case {
        const char* name;
        Attributes colour;
        double light, r, g, b;
    };
    const Case cases[] = {
        {"defaults", {}, 1, 1, 1, 1},
        {"half light, orange", {{"light", "0.5"}, {"r", "1"}, {"g", "0.5"}, {"b", "0"}}, 0.5, 1, 0.5, 0},
        {"red light", {{"r", "1"}, {"g", "0"}, {"b", "0"}}, 1, 1, 0, 0},
        {"no light", {{"light", "0"}}, 0, 1, 1, 1},
        {"light beyond full", {{"light", "4"}}, 4, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moved from x = -1 to x = 3 over a second: at 250 ms it stands at the origin.
        Attributes first = {{"time", "0"}, {"x", "-1"}};
        // x runs 4 units in 1000 ms, so 250 ms gives -1 + 4 * 0.25 = 0. Were the model still at
        // its first key, the green square would cover pixels 280 to 440 and light pixel 320, which
        // has to be black.
        Attributes last = {{"time", "1000"}, {"x", "3"}};
        first.insert(first.end(), c.colour.begin(), c.colour.end());
        last.insert(last.end(), c.colour.begin(), c.colour.end());
        auto model = MakeEffect<Vq::HModel>({{"file", "models/squares.ms3d"}}, {first, last});
        resources.Prepare(*model);
        ProjectCentred();
        model->Draw(250);

        // Worked out in double and narrowed once, because the comparisons below are exact. The
        // alphas differ: 0 for the diffuse light, 1 for the ambient light.
        const std::array<float, 4> diffuse = {static_cast<float>(c.light * 0.3 * c.r),
                                              static_cast<float>(c.light * 0.3 * c.g),
                                              static_cast<float>(c.light * 0.3 * c.b), 0};
        const std::array<float, 4> ambient = {diffuse[0], diffuse[1], diffuse[2], 1};
        EXPECT_EQ(diffuse, GetLight(GL_DIFFUSE));
        EXPECT_EQ(ambient, GetFloats(GL_LIGHT_MODEL_AMBIENT));

        // Ambient and diffuse light add up on the white square, capped at full.
        ExpectPixel(window, 200, 240,
                    {Channel(2 * c.light, c.r), Channel(2 * c.light, c.g), Channel(2 * c.light, c.b)},
                    "white square");
        // Green gets the diffuse share alone. Blue is the material's glow, 0.2 * 255 = 51, and
        // stays the same even with light 0.
        ExpectPixel(window, 440, 240, {0, Channel(c.light, c.g), 51}, "green square");
        ExpectPixel(window, 320, 240, {0, 0, 0}, "between the squares");
        ExpectPixel(window, 40, 240, {0, 0, 0}, "left of the model");
        ExpectPixel(window, 600, 240, {0, 0, 0}, "right of the model");
    }
}

// Checks the texture each group shows and the one left bound. A group without a texture unbinds
// nothing, so it shows whatever was bound before it: the texture of an earlier group, ftex, or
// texture 0.
TEST_F(ModelEffect, TexturesShowOnlyWhenTexturedAndGroupsWithoutOneKeepTheBindingBeforeThem)
{
    // The left square comes first in each file, so red_plain.ms3d lets the right square inherit a
    // texture, while in plain_red.ms3d the left one has no group to inherit from.
    Square plain{-1.5f};
    Square red{1.5f};
    // The stored file is textures/red.png, so loading has to map this name to lower case, the
    // textures folder and the png extension.
    red.texture = "Red.bmp";
    Square redFirst{-1.5f};
    redFirst.texture = "Red.bmp";
    Square plainSecond{1.5f};
    VqTest::Resources resources({
        {"models/plain_red.ms3d", Squares({plain, red})},
        {"models/red_plain.ms3d", Squares({redFirst, plainSecond})},
        {"models/plain_plain.ms3d", Squares({plain, plainSecond})},
        {"textures/red.png", Plain(255, 0, 0)},
        {"images/blue.png", Plain(0, 0, 255)},
    });
    const Rgb kWhite = {255, 255, 255}, kRed = {255, 0, 0}, kBlue = {0, 0, 255};

    struct Case {
        const char* name;
        const char* file;
        const char* textured;
        const char* ftex;
        Rgb left, right;
        const char* boundAfter;  // the texture file bound after Draw, or "" for texture 0
    };
    const Case cases[] = {
        {"own texture, then none: the second group keeps the first one's", "models/red_plain.ms3d",
         "1", "", kRed, kRed, "textures/red.png"},
        {"none, then own texture: texture 0 shows nothing", "models/plain_red.ms3d", "1", "",
         kWhite, kRed, "textures/red.png"},
        {"ftex under a group without a texture", "models/plain_red.ms3d", "1", "images/blue.png",
         kBlue, kRed, "textures/red.png"},
        {"ftex under every group", "models/plain_plain.ms3d", "1", "images/blue.png", kBlue, kBlue,
         "images/blue.png"},
        {"no texture anywhere binds 0", "models/plain_plain.ms3d", "1", "", kWhite, kWhite, ""},
        {"textured 0 shows no texture at all", "models/plain_red.ms3d", "0", "images/blue.png",
         kWhite, kWhite, "textures/red.png"},
        {"textured 0 still binds ftex", "models/plain_plain.ms3d", "0", "images/blue.png", kWhite,
         kWhite, "images/blue.png"},
        {"textured that is no number is off", "models/plain_red.ms3d", "on", "images/blue.png",
         kWhite, kWhite, "textures/red.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Light 4 saturates the lit white, so a texture shows in its own colour.
        auto model = MakeEffect<Vq::HModel>(
            {{"file", c.file}, {"textured", c.textured}, {"ftex", c.ftex}},
            {{{"time", "0"}, {"light", "4"}}, {{"time", "1000"}, {"light", "4"}}});
        resources.Prepare(*model);
        ProjectCentred();
        // A texture left bound by someone else is replaced.
        glBindTexture(GL_TEXTURE_2D, 4711);
        // Neither the stale texture name nor texture 0 has an image, so an untextured square looks
        // the same under both. Only the binding check below tells them apart.
        model->Draw(0);

        ExpectPixel(window, 200, 240, c.left, "left square");
        ExpectPixel(window, 440, 240, c.right, "right square");
        const GLint bound = *c.boundAfter ? static_cast<GLint>(resources.textures.GetTexture(c.boundAfter)) : 0;
        EXPECT_EQ(bound, GetInt(GL_TEXTURE_BINDING_2D));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(ModelEffect, TwoHandlersNamingOneFileShareItsModel)
{
    VqTest::Resources resources({{"models/square.ms3d", Squares({Square{0}})}});
    auto left = MakeEffect<Vq::HModel>({{"file", "models/square.ms3d"}},
                                       {{{"time", "0"}, {"x", "-1.5"}}, {{"time", "10"}, {"x", "-1.5"}}});
    auto right = MakeEffect<Vq::HModel>({{"file", "models/square.ms3d"}},
                                        {{{"time", "0"}, {"x", "1.5"}}, {{"time", "10"}, {"x", "1.5"}}});
    // Both handlers cache before either one loads, so the second CacheData has to find the model
    // without another read.
    for (Vq::HModel* model : {left.get(), right.get()})
        model->SetResources(&resources.reader, &resources.textures, &resources.models);
    left->CacheData();
    right->CacheData();
    left->LoadData();
    right->LoadData();
    left->Reset();
    right->Reset();
    EXPECT_EQ(1, resources.reader.Reads());

    ProjectCentred();
    left->Draw(5);
    // If the first Draw left its move on the matrix, this square would land at -1.5 + 1.5 = 0 and
    // light pixel 320.
    right->Draw(5);
    const Rgb lit = {153, 153, 153};
    ExpectPixel(window, 200, 240, lit, "left handler");
    ExpectPixel(window, 440, 240, lit, "right handler");
    ExpectPixel(window, 320, 240, {0, 0, 0}, "between them");
}

// Pins both halves of what Draw does to the state: what it leaves as it set it, and what has to be
// back as before, such as the matrix.
TEST_F(ModelEffect, DrawLeavesColourLightsBindingAndMaterialAndRestoresTheRest)
{
    Square first{-1.5f};
    first.diffuse = {0.1f, 0.2f, 0.3f, 1};
    first.texture = "Red.bmp";
    Square last{1.5f};
    last.diffuse = {0.5f, 0.25f, 0.125f, 0.75f};
    // Drawn last and without a material, so the material left behind must be that of the square
    // before it.
    Square bare{0};
    bare.hasMaterial = false;
    VqTest::Resources resources({
        {"models/two.ms3d", Squares({first, last, bare})},
        {"textures/red.png", Plain(255, 0, 0)},
    });

    struct Case {
        const char* textured;
        bool texturingBefore;
        bool texturingAfter;
    };
    // With textured 1, Draw ends with texturing off whatever it was before. With textured 0 it
    // leaves the switch alone.
    const Case cases[] = {{"1", false, false}, {"1", true, false}, {"0", false, false}, {"0", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("textured ") + c.textured + (c.texturingBefore ? ", texturing on" : ", texturing off"));
        // The turn and the stretch make Draw change the matrix, and the glTranslatef below makes
        // the starting matrix differ from the identity. A missing restore and a plain reset would
        // therefore both show.
        auto model = MakeEffect<Vq::HModel>(
            {{"file", "models/two.ms3d"}, {"textured", c.textured}},
            {{{"time", "0"}, {"light", "0.5"}, {"g", "0.5"}, {"zr", "30"}, {"xs", "2"}},
             {{"time", "1000"}, {"light", "0.5"}, {"g", "0.5"}, {"zr", "30"}, {"xs", "2"}}});
        resources.Prepare(*model);
        ProjectCentred();
        glTranslatef(0.25f, 0.5f, -1);
        std::array<float, 16> before{}, after{};
        glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        if (c.texturingBefore)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);

        model->Draw(400);

        glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
        EXPECT_EQ(before, after);
        EXPECT_EQ(1, GetInt(GL_MODELVIEW_STACK_DEPTH));
        // Green is 0.5 although light times g is 0.25: the current colour does not take g, while
        // the light values below do.
        EXPECT_EQ((std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}), GetFloats(GL_CURRENT_COLOR));
        const float k = static_cast<float>(0.5 * 0.3), kg = static_cast<float>(0.5 * 0.3 * 0.5);
        EXPECT_EQ((std::array<float, 4>{k, kg, k, 0}), GetLight(GL_DIFFUSE));
        EXPECT_EQ((std::array<float, 4>{k, kg, k, 1}), GetFloats(GL_LIGHT_MODEL_AMBIENT));
        // The last group with a material set it; the group without one changed nothing.
        std::array<float, 4> material{};
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, material.data());
        EXPECT_EQ((std::array<float, 4>{0.5f, 0.25f, 0.125f, 0.75f}), material);
        // The first group's texture is still bound, since neither group after it has one to
        // replace it.
        EXPECT_EQ(static_cast<GLint>(resources.textures.GetTexture("textures/red.png")),
                  GetInt(GL_TEXTURE_BINDING_2D));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
        EXPECT_EQ(c.texturingAfter, static_cast<bool>(glIsEnabled(GL_TEXTURE_2D)));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
}

// Bad input has to show up in CacheData. There is no window here, so the test goes no further than
// that call.
TEST(ModelEffectFiles, MissingOrBrokenFilesFailWhileCaching)
{
    VqTest::Resources resources({
        {"models/square.ms3d", Squares({Square{0}})},
        {"models/broken.ms3d", "MS3D000000 but nothing after it"},
        {"images/broken.png", "not a PNG"},
    });
    struct Case {
        const char* file;
        const char* ftex;
        // The function name the exception must report, or null where its type alone counts.
        const char* tag;
    };
    const Case cases[] = {
        {"models/missing.ms3d", "", "[MemoryReader::Read]"},
        {"models/broken.ms3d", "", "[Model::Load]"},
        {"models/square.ms3d", "images/missing.png", "[MemoryReader::Read]"},
        {"models/square.ms3d", "images/broken.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.ftex);
        auto model = MakeEffect<Vq::HModel>({{"file", c.file}, {"ftex", c.ftex}},
                                            {{{"time", "0"}}, {{"time", "10"}}});
        model->SetResources(&resources.reader, &resources.textures, &resources.models);
        try {
            model->CacheData();
            ADD_FAILURE() << "no exception";
        } catch (const Vq::Exception& e) {
            if (c.tag) {
                EXPECT_STREQ(c.tag, e.GetFunctionName());
            }
        }
    }
}

} // namespace
