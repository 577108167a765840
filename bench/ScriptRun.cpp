#include "ScriptRun.h"

#include "vq/HandlerFactory.h"
#include "vq/effects/HCamera.h"
#include "vq/effects/HImage.h"
#include "vq/effects/HModel.h"
#include "vq/effects/HMultiCube.h"
#include "vq/effects/HSpikeBall.h"

#include <cstring>

namespace VqBench {

ScriptRun::ScriptRun(Vq::MemFile* script)
{
    m_pScript = script;
    AddHandlerFactory("image", new Vq::HandlerFactory<Vq::HImage>);
    AddHandlerFactory("camera", new Vq::HandlerFactory<Vq::HCamera>);
    AddHandlerFactory("model", new Vq::HandlerFactory<Vq::HModel>);
    AddHandlerFactory("spikeball", new Vq::HandlerFactory<Vq::HSpikeBall>);
    AddHandlerFactory("multicube", new Vq::HandlerFactory<Vq::HMultiCube>);
}

std::unique_ptr<Vq::MemFile> ScriptFile(const std::string& text)
{
    char* bytes = new char[text.size()];
    memcpy(bytes, text.data(), text.size());
    return std::make_unique<Vq::MemFile>(bytes, static_cast<int>(text.size()));
}

} // namespace VqBench
