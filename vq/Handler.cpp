#include "vq/Handler.h"

#include "vq/script/Map.h"

#include <cstdlib>

namespace Vq {

Handler::Handler() : m_pHandlerAttr(new Map), m_pNodeAttr(new Map)
{
}

Handler::~Handler()
{
    delete m_pHandlerAttr;
    delete m_pNodeAttr;
    for (Map* node : m_NodeAttrs)
        delete node;
}

void Handler::SetResources(DataReader* reader, TextureLoader* textureLoader, ModelLoader* modelLoader)
{
    m_pReader = reader;
    m_pTextureLoader = textureLoader;
    m_pModelLoader = modelLoader;
}

Map* Handler::CreateNodeAttr()
{
    m_NodeAttrs.push_back(m_pNodeAttr->Clone());
    return m_NodeAttrs.back();
}

void Handler::SetupRange()
{
    SetRange(atol(m_NodeAttrs.front()->Get("time")), atol(m_NodeAttrs.back()->Get("time")));
}

} // namespace Vq
