#pragma once

namespace VqTest {

// Keeps every library loaded so far, the OpenGL driver among them, mapped until the process
// ends: SDL_Quit would unload the driver, and the leak check at exit would then report the
// driver's own allocations as leaks of no known library, past its suppressions, or trip over
// the thread-local storage of a library gone. Call it before SDL_Quit, once everything has
// been drawn: libraries that the driver loads later are not kept.
void KeepLoadedLibraries();

} // namespace VqTest
