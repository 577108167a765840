#pragma once

#include <string>

struct SDL_Surface;

namespace Vq {

// The show's one window: an OpenGL video mode with a caption and no mouse cursor. SDL_Quit
// closes it.
class Video {
public:
    // Stores the size, the full-screen flag and a copy of the title, then opens the window.
    void Init(int width, int height, bool fullscreen, const char* title);
    // Sets the video mode (32 bits, OpenGL, full screen when asked), captions it and hides the
    // cursor; throws when the mode cannot be set.
    void OpenWindow();
    // Shows the frame just drawn.
    void Update();

private:
    int m_Width = 0;
    int m_Height = 0;
    bool m_Fullscreen = false;
    std::string m_Title;
    SDL_Surface* m_pScreen = nullptr;
};

} // namespace Vq
