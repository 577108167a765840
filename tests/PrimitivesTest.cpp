#include "vq/effects/Primitives.h"

#include "support/GLWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rgb = std::vector<unsigned char>;
const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};

Rgb At(const VqTest::GLWindow& window, int x, int y)
{
    const auto rgba = window.Pixel(x, y);
    return {rgba[0], rgba[1], rgba[2]};
}

std::string Name(const Rgb& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// A 2 x 2 texture: red bottom left, green bottom right, blue top left, white top right (the
// first row is the bottom one); nearest filtering so each quarter of a face is one colour.
GLuint CornerTexture()
{
    const unsigned char texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    return name;
}

void Clear()
{
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The projection the loading screen draws under: 0 to 1 on both axes.
void LoadingProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace

TEST(DrawQuad, TheLoadingBarIsAFullWidthStripOf24RowsEndingAtTheProgress)
{
    VqTest::GLWindow window;
    LoadingProjection();
    struct Case {
        float total;
        int lastColumn; // the bar's right edge lies at total x 640 pixels; -1: none on screen
    };
    for (const Case& c : {Case{0.0f, -1}, Case{1.0f / 3.0f, 212}, Case{2.0f / 3.0f, 426}, Case{1.0f, 639}}) {
        Clear();
        glLoadIdentity();
        glTranslatef(c.total - 0.5f, 0.5f, -1.0f);
        glColor3f(1, 1, 1);
        Vq::DrawQuad(1.0f, 0.05f);
        // 0.475 to 0.525 of 480 rows: rows 228 to 251.
        for (int x : {0, c.lastColumn, c.lastColumn + 1, 639}) {
            if (x < 0 || x > 639)
                continue;
            const Rgb inside = x <= c.lastColumn ? kWhite : kBlack;
            EXPECT_EQ(inside, At(window, x, 228)) << c.total << " x " << x;
            EXPECT_EQ(inside, At(window, x, 251)) << c.total << " x " << x;
            EXPECT_EQ(kBlack, At(window, x, 227)) << c.total << " x " << x;
            EXPECT_EQ(kBlack, At(window, x, 252)) << c.total << " x " << x;
        }
    }
}

TEST(DrawQuad, TakesTheCurrentColourAndMapsTheTextureToItsCorners)
{
    VqTest::GLWindow window;
    LoadingProjection();
    glTranslatef(0, 0, -1); // onto the near plane, as the loading bar
    const GLuint texture = CornerTexture();

    // Texturing off: the grey level of the fading bar and nothing of the texture.
    Clear();
    glColor3f(0.5f, 0.5f, 0.5f);
    Vq::DrawQuad(0.25f, 0.25f, 0.75f, 0.75f);
    const Rgb grey = At(window, 320, 240);
    EXPECT_NEAR(128, grey[0], 1);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[0], grey[2]);
    EXPECT_EQ(kBlack, At(window, 150, 240));

    // Texturing on: (0, 0) at the first corner, (1, 1) at the second; a quad given with its
    // corners swapped, or a negative size, shows the texture mirrored along that axis.
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        Rgb bottomLeft, bottomRight, topLeft, topRight;
    };
    const Case cases[] = {
        {"corners", 0.25f, 0.25f, 0.75f, 0.75f, kRed, kGreen, kBlue, kWhite},
        {"x swapped", 0.75f, 0.25f, 0.25f, 0.75f, kGreen, kRed, kWhite, kBlue},
        {"y swapped", 0.25f, 0.75f, 0.75f, 0.25f, kBlue, kWhite, kRed, kGreen},
    };
    for (const Case& c : cases) {
        Clear();
        Vq::DrawQuad(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Name(c.bottomLeft), Name(At(window, 200, 150))) << c.name;
        EXPECT_EQ(Name(c.bottomRight), Name(At(window, 440, 150))) << c.name;
        EXPECT_EQ(Name(c.topLeft), Name(At(window, 200, 330))) << c.name;
        EXPECT_EQ(Name(c.topRight), Name(At(window, 440, 330))) << c.name;
        EXPECT_EQ(kBlack, At(window, 150, 240)) << c.name;
        EXPECT_EQ(kBlack, At(window, 500, 240)) << c.name;
    }
    struct SizeCase {
        const char* name;
        float w, h;
        Rgb bottomLeft, topRight;
    };
    const SizeCase sizes[] = {
        {"centred", 0.5f, 0.5f, kRed, kWhite},
        {"negative width", -0.5f, 0.5f, kGreen, kBlue},
        {"negative height", 0.5f, -0.5f, kBlue, kGreen},
    };
    for (const SizeCase& c : sizes) {
        Clear();
        glLoadIdentity();
        glTranslatef(0.5f, 0.5f, -1.0f);
        Vq::DrawQuad(c.w, c.h);
        EXPECT_EQ(Name(c.bottomLeft), Name(At(window, 200, 150))) << c.name;
        EXPECT_EQ(Name(c.topRight), Name(At(window, 440, 330))) << c.name;
        EXPECT_EQ(kBlack, At(window, 150, 240)) << c.name;
    }
    for (const auto& size : {std::pair<float, float>{0.0f, 0.5f}, {0.5f, 0.0f}}) {
        Clear();
        Vq::DrawQuad(size.first, size.second);
        for (int x = 150; x < 500; x += 7)
            for (int y = 110; y < 370; y += 7)
                ASSERT_EQ(kBlack, At(window, x, y)) << size.first << " x " << size.second;
    }
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
}

TEST(DrawCube, EveryFaceShowsTheTextureUnmirroredAndTheSidesUpright)
{
    VqTest::GLWindow window;
    // The cube from -1 to 1 fills the middle half of the window in both directions.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const GLuint texture = CornerTexture();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);

    struct Case {
        const char* face;
        float angle, x, y; // the turn that brings the face to the viewer
        Rgb bottomLeft, bottomRight, topLeft, topRight;
    };
    const Case cases[] = {
        {"front", 0, 0, 1, kRed, kGreen, kBlue, kWhite},
        {"back", 180, 0, 1, kRed, kGreen, kBlue, kWhite},
        {"right", -90, 0, 1, kRed, kGreen, kBlue, kWhite},
        {"left", 90, 0, 1, kRed, kGreen, kBlue, kWhite},
        // Turned about x, the top face comes up upright and the bottom one upside down: both
        // unmirrored.
        {"top", 90, 1, 0, kRed, kGreen, kBlue, kWhite},
        {"bottom", -90, 1, 0, kWhite, kBlue, kGreen, kRed},
    };
    for (const Case& c : cases) {
        Clear();
        glLoadIdentity();
        glRotatef(c.angle, c.x, c.y, 0);
        Vq::DrawCube();
        EXPECT_EQ(Name(c.bottomLeft), Name(At(window, 240, 180))) << c.face;
        EXPECT_EQ(Name(c.bottomRight), Name(At(window, 400, 180))) << c.face;
        EXPECT_EQ(Name(c.topLeft), Name(At(window, 240, 300))) << c.face;
        EXPECT_EQ(Name(c.topRight), Name(At(window, 400, 300))) << c.face;
        EXPECT_EQ(kBlack, At(window, 150, 240)) << c.face;
        EXPECT_EQ(kBlack, At(window, 320, 110)) << c.face;
    }

    // Texturing off: the whole cube in the current colour.
    glDisable(GL_TEXTURE_2D);
    Clear();
    glLoadIdentity();
    glRotatef(30, 1, 1, 0);
    glColor3f(0, 0, 1);
    Vq::DrawCube();
    EXPECT_EQ(kBlue, At(window, 320, 240));
    glDeleteTextures(1, &texture);
    glDisable(GL_DEPTH_TEST);
}
