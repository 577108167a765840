#include "vq/Exception.h"
#include "vq/Fennix.h"

// The show's entry point: builds the show from "../demo.xpk", registers the effects, plays
// it and shuts it down. A fatal error is shown here, once, and makes the exit status 1.
int SDL_main(int argc, char** argv)
{
    int status = 0;
    try {
        Vq::Fennix* show = Vq::Fennix::Instance(argc, argv, "../demo.xpk", "demo.xml");
        show->Run();
    } catch (const Vq::Exception& e) {
        e.Show();
        status = 1;
    }
    Vq::Fennix::Release();
    return status;
}
