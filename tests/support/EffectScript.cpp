#include "EffectScript.h"

#include "MemoryReader.h"

#include "vq/Exception.h"
#include "vq/HandlerFactory.h"
#include "vq/effects/HCamera.h"
#include "vq/effects/HImage.h"
#include "vq/effects/HModel.h"
#include "vq/effects/HMultiCube.h"
#include "vq/effects/HSpikeBall.h"

namespace VqTest {

EffectScript::EffectScript(const std::string& scene)
{
    auto* reader = new MemoryReader;
    reader->Add("demo.xml", "<?xml version=\"1.0\"?>\n<demo title=\"t\" music=\"*\" >\n"
                            "<scene id=\"s\" runtime=\"1000\" active=\"1\" >\n" +
                                scene + "</scene>\n</demo>\n");
    m_pReader = reader;
    m_pScript = reader->GetFile("demo.xml");
    AddHandlerFactory("image", new Vq::HandlerFactory<Vq::HImage>);
    AddHandlerFactory("camera", new Vq::HandlerFactory<Vq::HCamera>);
    AddHandlerFactory("model", new Vq::HandlerFactory<Vq::HModel>);
    AddHandlerFactory("spikeball", new Vq::HandlerFactory<Vq::HSpikeBall>);
    AddHandlerFactory("multicube", new Vq::HandlerFactory<Vq::HMultiCube>);
}

std::string EffectScript::Fault()
{
    try {
        Parse();
    } catch (const Vq::Exception& e) {
        return std::string(e.GetFunctionName()) + " " + e.GetMessage();
    }
    return "";
}

} // namespace VqTest
