#pragma once

#include <vector>

namespace VqTest {

// A 640 x 480 OpenGL window (not full screen) on the test display, with SDL's video up for
// as long as the object lives. Tests that draw or upload textures hold one.
class GLWindow {
public:
    GLWindow(int width = 640, int height = 480);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // RGBA bytes of the back buffer's pixel (x, y), y counted from the bottom.
    std::vector<unsigned char> Pixel(int x, int y) const;

private:
    int m_Width, m_Height;
};

} // namespace VqTest
