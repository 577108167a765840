#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

namespace VqTest {

// Read-backs of OpenGL state and of the drawn frame, for the effect tests.
std::array<float, 4> GetLight(GLenum name); // of light 1
std::array<float, 4> GetFloats(GLenum name);
GLint GetInt(GLenum name);
// The 640 x 480 back buffer as RGB bytes, bottom row first.
std::vector<unsigned char> Frame();
// An orthographic view of 80 pixels a unit with the origin at the window's centre, the
// model-view matrix reset and the frame cleared to black.
void ProjectCentred();

} // namespace VqTest
