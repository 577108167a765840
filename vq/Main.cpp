#include "vq/Main.h"

#include "vq/Exception.h"
#include "vq/Fennix.h"
#include "vq/HandlerFactory.h"
#include "vq/effects/HCamera.h"
#include "vq/effects/HImage.h"
#include "vq/effects/HModel.h"
#include "vq/effects/HMultiCube.h"
#include "vq/effects/HSpikeBall.h"

void Vq::RegisterEffects(ScriptParser& parser)
{
    parser.AddHandlerFactory("image", new HandlerFactory<HImage>);
    parser.AddHandlerFactory("camera", new HandlerFactory<HCamera>);
    parser.AddHandlerFactory("model", new HandlerFactory<HModel>);
    parser.AddHandlerFactory("spikeball", new HandlerFactory<HSpikeBall>);
    parser.AddHandlerFactory("multicube", new HandlerFactory<HMultiCube>);
}

// The show's entry point: builds the show from "../demo.xpk", registers the effects, plays
// it and shuts it down. A fatal error is shown here, once, and makes the exit status 1.
int SDL_main(int argc, char** argv)
{
    int status = 0;
    try {
        Vq::Fennix* show = Vq::Fennix::Instance(argc, argv, "../demo.xpk", "demo.xml");
        Vq::RegisterEffects(*show);
        show->Run();
    } catch (const Vq::Exception& e) {
        e.Show();
        status = 1;
    }
    Vq::Fennix::Release();
    return status;
}
