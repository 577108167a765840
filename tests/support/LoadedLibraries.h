#pragma once

namespace VqTest {

// Keeps every library loaded so far, the OpenGL driver among them, mapped until the process
// ends: SDL_Quit would unload the driver, and the leak check at exit would then report the
// driver's own allocations as leaks of no known library, past its suppressions. Call it while
// an OpenGL window is open.
void KeepLoadedLibraries();

} // namespace VqTest
