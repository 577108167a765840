#include "vq/script/ScriptParser.h"

#include "vq/Exception.h"
#include "vq/Handler.h"
#include "vq/Scene.h"
#include "vq/io/DataReader.h"

namespace Vq {

ScriptParser::ScriptParser() : m_pReader(nullptr), m_pScript(nullptr)
{
}

ScriptParser::~ScriptParser()
{
    for (auto& factory : m_Factories)
        delete factory.second;
    for (Scene* scene : m_Scenes)
        delete scene;
    delete m_pReader;
}

} // namespace Vq
