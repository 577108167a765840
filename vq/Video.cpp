#include "vq/Video.h"

#include "vq/Exception.h"

#include <SDL.h>

namespace Vq {

void Video::Init(int width, int height, bool fullscreen, const char* title)
{
    m_Width = width;
    m_Height = height;
    m_Fullscreen = fullscreen;
    m_Title = title;
    m_pScreen = nullptr;
    OpenWindow();
}

void Video::OpenWindow()
{
    static const char* fn = "[Video::OpenWindow]";
    Uint32 flags = SDL_HWSURFACE | SDL_OPENGL;
    if (m_Fullscreen)
        flags |= SDL_FULLSCREEN;
    m_pScreen = SDL_SetVideoMode(m_Width, m_Height, 32, flags);
    if (!m_pScreen)
        throw Exception(fn, std::string("Mode set failed: ") + SDL_GetError() + ".");
    SDL_WM_SetCaption(m_Title.c_str(), nullptr);
    SDL_ShowCursor(SDL_DISABLE);
}

void Video::Update()
{
    SDL_GL_SwapBuffers();
}

} // namespace Vq
