#include <cstdio>

int SDL_main(int, char**)
{
    std::puts("No show exists yet.");
    return 0;
}
