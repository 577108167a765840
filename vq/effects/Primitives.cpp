#include "vq/effects/Primitives.h"

#include <GL/gl.h>

namespace Vq {

void DrawQuad(float x1, float y1, float x2, float y2)
{
    glBegin(GL_QUADS);
    glTexCoord2f(1, 1); glVertex3f(x2, y2, 0);
    glTexCoord2f(1, 0); glVertex3f(x2, y1, 0);
    glTexCoord2f(0, 0); glVertex3f(x1, y1, 0);
    glTexCoord2f(0, 1); glVertex3f(x1, y2, 0);
    glEnd();
}

void DrawQuad(float w, float h)
{
    const float halfW = 0.5f * w;
    const float halfH = 0.5f * h;
    DrawQuad(-halfW, -halfH, halfW, halfH);
}

namespace {

// Per vertex: s, t, x, y, z; four vertices a face, in the order front, back, top, bottom,
// right, left, each face counter-clockwise seen from outside.
const float kCube[24][5] = {
    {0, 0, -1, -1, 1},  {1, 0, 1, -1, 1},   {1, 1, 1, 1, 1},    {0, 1, -1, 1, 1},
    {1, 0, -1, -1, -1}, {1, 1, -1, 1, -1},  {0, 1, 1, 1, -1},   {0, 0, 1, -1, -1},
    {0, 1, -1, 1, -1},  {0, 0, -1, 1, 1},   {1, 0, 1, 1, 1},    {1, 1, 1, 1, -1},
    {1, 1, -1, -1, -1}, {0, 1, 1, -1, -1},  {0, 0, 1, -1, 1},   {1, 0, -1, -1, 1},
    {1, 0, 1, -1, -1},  {1, 1, 1, 1, -1},   {0, 1, 1, 1, 1},    {0, 0, 1, -1, 1},
    {0, 0, -1, -1, -1}, {1, 0, -1, -1, 1},  {1, 1, -1, 1, 1},   {0, 1, -1, 1, -1},
};

} // namespace

void DrawCube()
{
    glBegin(GL_QUADS);
    for (const float* v : kCube) {
        glTexCoord2f(v[0], v[1]);
        glVertex3f(v[2], v[3], v[4]);
    }
    glEnd();
}

namespace {

// Cube centres within a block, in drawing order.
const float kBlockCubes[8][3] = {
    {-1.5f, -1.5f, -1.5f}, {1.5f, -1.5f, -1.5f}, {-1.5f, -1.5f, 1.5f}, {1.5f, -1.5f, 1.5f},
    {-1.5f, 1.5f, -1.5f},  {1.5f, 1.5f, -1.5f},  {-1.5f, 1.5f, 1.5f},  {1.5f, 1.5f, 1.5f},
};

} // namespace

void Draw4x4Cubes()
{
    for (const float* q : kBlockCubes) {
        glPushMatrix();
        glTranslatef(q[0], q[1], q[2]);
        DrawCube();
        glPopMatrix();
    }
}

} // namespace Vq
