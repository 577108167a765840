/*
 * Runs Video::Init against a real SDL, once for a windowed and a fullscreen mode and once for a
 * mode that cannot be set. SDLVideo has to start SDL before Init is called; the results are then
 * read back from SDL's own state, not from the Video object.
 */
#include "vq/Video.h"

#include "support/LoadedLibraries.h"
#include "vq/Exception.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// SDL's timer and video, as the show object starts them, for as long as the object lives.
struct SDLVideo {
    // A constructor cannot use ASSERT_EQ, which returns a value-less fatal failure, so a failed
    // start is recorded and the test runs on.
    SDLVideo() { EXPECT_EQ(0, SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE)) << SDL_GetError(); }
    ~SDLVideo() { SDL_Quit(); }
};

std::string Caption()
{
    // SDL keeps ownership of both strings, so neither is freed here.
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    return title ? title : "(none)";
}

} // namespace

TEST(Video, OpensTheModeCaptionedWithTheCursorHidden)
{
    struct Case {
        bool fullscreen;
        const char* title;
    };
    for (const Case& c : {Case{false, "A window"}, Case{true, "Full \"screen\" show"}}) {
        // Declared before video, so SDL_Quit runs after video's destructor.
        SDLVideo sdl;
        Vq::Video video;
        video.Init(640, 480, c.fullscreen, c.title);
        const SDL_Surface* screen = SDL_GetVideoSurface();
        ASSERT_NE(nullptr, screen) << c.title;
        VqTest::KeepLoadedLibraries();
        EXPECT_EQ(640, screen->w);
        EXPECT_EQ(480, screen->h);
        EXPECT_TRUE(screen->flags & SDL_OPENGL) << c.title;
        EXPECT_EQ(c.fullscreen, (screen->flags & SDL_FULLSCREEN) != 0) << c.title;
        EXPECT_EQ(c.title, Caption());
        // SDL_QUERY reports the cursor state without changing it.
        EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY)) << c.title;

        // SDL's default context: double buffered, with a depth buffer.
        int doubleBuffer = 0, depth = 0;
        SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
        EXPECT_EQ(1, doubleBuffer);
        EXPECT_GT(depth, 0);
    }
}

TEST(Video, AModeThatCannotBeSetThrows)
{
    // An OpenGL library that cannot be loaded makes the OpenGL mode fail.
    setenv("SDL_VIDEO_GL_DRIVER", "/nonexistent/libGL.so.1", 1);
    SDLVideo sdl;
    Vq::Video video;
    try {
        video.Init(640, 480, true, "no mode");
        ADD_FAILURE() << "no exception";
    } catch (const Vq::Exception& e) {
        EXPECT_STREQ("[Video::OpenWindow]", e.GetFunctionName());
        const std::string message = e.GetMessage();
        // Copied before further SDL calls can overwrite the error text.
        const std::string sdlError = SDL_GetError();
        EXPECT_FALSE(sdlError.empty());
        EXPECT_EQ("Mode set failed: " + sdlError + ".", message);
    }
    EXPECT_EQ(nullptr, SDL_GetVideoSurface());
    // The environment belongs to the whole process: left set, it would break later tests that open
    // an OpenGL mode.
    unsetenv("SDL_VIDEO_GL_DRIVER");
}
