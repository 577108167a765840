// Start-up glue: hands the command line to the show's entry point, in the working directory
// the program was started from (the archive path is relative to it).
#include <SDL_version.h>

#include <cstdlib>

int SDL_main(int argc, char** argv);

int main(int argc, char** argv)
{
    // Of the classic SDL 1.2's video drivers only X11 can open an OpenGL window. Left to choose
    // for itself with no X display, that SDL falls back to one that draws in the terminal: it
    // takes over the screen and puts it back at SDL_Quit, and the reason the show could not
    // open its window goes with it. Asked for X11, SDL_Init fails instead, and the show reports
    // that on the terminal as it was. A driver named in SDL_VIDEODRIVER is used as named, and an
    // SDL 1.2 built on a later SDL (patch level 50 and up) chooses among its own drivers.
    if (SDL_Linked_Version()->patch < 50)
        setenv("SDL_VIDEODRIVER", "x11", 0);
    return SDL_main(argc, argv);
}
