// Loaded into the fennix program with LD_PRELOAD by tests that read back every frame it shows.
// Before each buffer swap it reads one row of the back buffer (VQ_SWAP_LOG_ROW, counted from
// the bottom; 240 when unset) and appends a line to the file VQ_SWAP_LOG:
//   "<lit> <red> <ticks>"
// where lit is the number of pixels from the left edge on whose red level is above 0 (the
// right edge of a bar that starts at the left edge), red is the red level of the leftmost
// pixel (0 to 255) and ticks is the last value that SDL_GetTicks returned on the swapping
// thread before the swap (0 when it was never called there): the clock reading from which
// the program drew the frame, however late the swap itself comes.
//
// Built without the sanitizers: under them it is preloaded behind their runtime.

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

thread_local Uint32 lastTicks = 0;

void LogRow()
{
    static FILE* log = nullptr;
    static bool opened = false;
    if (!opened) {
        opened = true;
        const char* path = getenv("VQ_SWAP_LOG");
        if (path && *path)
            log = fopen(path, "a");
    }
    const SDL_Surface* screen = SDL_GetVideoSurface();
    if (!log || !screen)
        return;
    const char* rowText = getenv("VQ_SWAP_LOG_ROW");
    const int row = rowText && *rowText ? atoi(rowText) : 240;
    const int width = screen->w;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * 4);
    glReadPixels(0, row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    while (lit < width && pixels[static_cast<size_t>(lit) * 4] > 0)
        ++lit;
    fprintf(log, "%d %d %u\n", lit, width > 0 ? pixels[0] : 0, static_cast<unsigned>(lastTicks));
    fflush(log);
}

} // namespace

extern "C" void SDL_GL_SwapBuffers(void)
{
    using Swap = void (*)(void);
    static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    LogRow();
    swap();
}

extern "C" Uint32 SDL_GetTicks(void)
{
    using Ticks = Uint32 (*)(void);
    static const Ticks ticks = reinterpret_cast<Ticks>(dlsym(RTLD_NEXT, "SDL_GetTicks"));
    lastTicks = ticks();
    return lastTicks;
}
