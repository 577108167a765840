/*
 * Clears a window to red and reads one pixel's red byte back.
 */
#include "support/GLWindow.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
TEST(Smoke, ClearsTheWindow)
{
    VqTest::GLWindow window;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(255, window.Pixel(10, 10)[0]);
}
