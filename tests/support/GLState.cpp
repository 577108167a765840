/*
 * Thin wrappers that return OpenGL queries by value, a read-back of the back buffer, and a fixed
 * view to draw in.
 */
#include "GLState.h"

namespace VqTest {

std::array<float, 4> GetLight(GLenum name)
{
    std::array<float, 4> value{};
    glGetLightfv(GL_LIGHT1, name, value.data());
    return value;
}

std::array<float, 4> GetFloats(GLenum name)
{
    // Zeroed first, since a state of fewer than four values leaves the rest untouched.
    std::array<float, 4> value{};
    glGetFloatv(name, value.data());
    return value;
}

GLint GetInt(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::vector<unsigned char> Frame()
{
    std::vector<unsigned char> rgb(640 * 480 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

void ProjectCentred()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Eight units over 640 pixels and six over 480 give the same scale, so shapes keep their
    // proportions.
    glOrtho(-4, 4, -3, 3, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace VqTest
