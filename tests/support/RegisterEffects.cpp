/*
 * Binds the element names used in scripts to the effect classes, through one HandlerFactory
 * instantiation for each.
 */
#include "RegisterEffects.h"

#include "vq/HandlerFactory.h"
#include "vq/effects/HCamera.h"
#include "vq/effects/HImage.h"
#include "vq/effects/HModel.h"
#include "vq/effects/HMultiCube.h"
#include "vq/effects/HSpikeBall.h"
#include "vq/script/ScriptParser.h"

namespace VqTest {

void RegisterEffects(Vq::ScriptParser& parser)
{
    // The parser receives bare pointers made with new, and nothing here keeps or deletes them. A
    // test that needs another effect must have its name added to this list.
    parser.AddHandlerFactory("image", new Vq::HandlerFactory<Vq::HImage>);
    parser.AddHandlerFactory("camera", new Vq::HandlerFactory<Vq::HCamera>);
    parser.AddHandlerFactory("model", new Vq::HandlerFactory<Vq::HModel>);
    parser.AddHandlerFactory("spikeball", new Vq::HandlerFactory<Vq::HSpikeBall>);
    parser.AddHandlerFactory("multicube", new Vq::HandlerFactory<Vq::HMultiCube>);
}

} // namespace VqTest
