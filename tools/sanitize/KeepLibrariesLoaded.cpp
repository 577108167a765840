// Linked into the program in the sanitizer build only. SDL_Quit unloads the OpenGL library and,
// with it, Mesa's driver, whose globals still point at the caches it made; once they are
// unmapped the leak check at exit takes those caches for leaks of no known library. Keeping
// every library mapped until the process ends lets the check see them as the driver's.
extern "C" int dlclose(void*)
{
    return 0;
}
