/*
 * Ties SDL's video to an object's lifetime: the constructor opens the window or throws, Pixel
 * reads from the back buffer, and the destructor shuts SDL down after pinning the loaded
 * libraries.
 */
#include "GLWindow.h"

#include "LoadedLibraries.h"

#include <SDL.h>
#include <GL/gl.h>

#include <stdexcept>
#include <string>

namespace VqTest {

GLWindow::GLWindow(int width, int height) : m_Width(width), m_Height(height)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) < 0)
        throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    // SDL applies these attributes when the video mode is set, so they must come first.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
        // Copied before SDL_Quit, which may change SDL's error text. The quit is needed here
        // because a throwing constructor gets no destructor call.
        const std::string error = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("SDL_SetVideoMode: " + error);
    }
    glViewport(0, 0, width, height);
    KeepLoadedLibraries();
}

GLWindow::~GLWindow()
{
    // Also what the driver loaded while the window was drawn to.
    KeepLoadedLibraries();
    SDL_Quit();
}

std::vector<unsigned char> GLWindow::Pixel(int x, int y) const
{
    std::vector<unsigned char> rgba(4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

} // namespace VqTest
