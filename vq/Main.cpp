#include "vq/Exception.h"
#include "vq/Fennix.h"
#include "vq/HandlerFactory.h"
#include "vq/effects/HCamera.h"
#include "vq/effects/HImage.h"

// The show's entry point: builds the show from "../demo.xpk", registers the effects, plays
// it and shuts it down. A fatal error is shown here, once, and makes the exit status 1.
int SDL_main(int argc, char** argv)
{
    int status = 0;
    try {
        Vq::Fennix* show = Vq::Fennix::Instance(argc, argv, "../demo.xpk", "demo.xml");
        show->AddHandlerFactory("image", new Vq::HandlerFactory<Vq::HImage>);
        show->AddHandlerFactory("camera", new Vq::HandlerFactory<Vq::HCamera>);
        show->Run();
    } catch (const Vq::Exception& e) {
        e.Show();
        status = 1;
    }
    Vq::Fennix::Release();
    return status;
}
