#include "vq/Scene.h"

#include "vq/Handler.h"

namespace Vq {

void Scene::SetResources(DataReader* reader, TextureLoader* textureLoader, ModelLoader* modelLoader)
{
    for (Handler* h : m_Handlers)
        h->SetResources(reader, textureLoader, modelLoader);
}

void Scene::CacheData()
{
    for (Handler* h : m_Handlers)
        h->CacheData();
}

void Scene::LoadData()
{
    for (Handler* h : m_Handlers)
        h->LoadData();
}

void Scene::Reset()
{
    for (Handler* h : m_Handlers)
        h->Reset();
}

void Scene::Draw(long t)
{
    for (Handler* h : m_Handlers)
        if (h->IsActive(t))
            h->Draw(t);
}

} // namespace Vq
