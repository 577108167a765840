/*
 * Holds the OpenGL and attribute helpers that the keyed effects share: placing, scaling, lighting
 * and declaring defaults.
 */
#include "vq/effects/Keyframes.h"

#include <GL/gl.h>

namespace Vq {

void PlaceKey(float x, float y, float z, float xr, float yr, float zr)
{
    glPushMatrix();
    glTranslatef(x, y, z);
    // Later calls act on the vertices first: they are scaled if ScaleKey follows, turned about z,
    // y and x, then moved.
    glRotatef(xr, 1, 0, 0);
    glRotatef(yr, 0, 1, 0);
    glRotatef(zr, 0, 0, 1);
}

void ScaleKey(float xs, float ys, float zs)
{
    glScalef(xs, ys, zs);
}

void DeclareLitKey(Map* nodeAttr)
{
    nodeAttr->Insert("time", "required");
    for (const char* one : {"xs", "ys", "zs", "r", "g", "b", "light"})
        nodeAttr->Insert(one, "1");
    for (const char* zero : {"x", "y", "z", "xr", "yr", "zr"})
        nodeAttr->Insert(zero, "0");
}

void SetLight1Colour(float light, float r, float g, float b)
{
    // Light 1 and red 0.5 give a red of 0.15.
    const double k = light * 0.3;
    const float diffuse[4] = {static_cast<float>(k * r), static_cast<float>(k * g),
                              static_cast<float>(k * b), 0.0f};
    const float ambient[4] = {diffuse[0], diffuse[1], diffuse[2], 1.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

} // namespace Vq
