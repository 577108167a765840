#pragma once

#include "vq/TimeRange.h"

#include <vector>

namespace Vq {

class Map;
class DataReader;
class TextureLoader;
class ModelLoader;

// One effect of a scene. The script fills the attribute maps, Init() turns the nodes into keys;
// then, per run: SetResources, CacheData (cache thread), LoadData, and per pass Reset and Draw(t).
class Handler : public TimeRange {
public:
    Handler();
    virtual ~Handler();
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    virtual void Draw(long t) = 0;
    virtual void Reset() = 0;
    virtual void CacheData() = 0;
    virtual void LoadData() = 0;
    virtual void Init() = 0;

    void SetResources(DataReader* reader, TextureLoader* textureLoader, ModelLoader* modelLoader);
    Map* GetHandlerAttr() { return m_pHandlerAttr; }
    // Appends a copy of the node template to the node maps and returns it (still owned here).
    Map* CreateNodeAttr();
    // Range from the "time" of the first node to the "time" of the last one.
    void SetupRange();

protected:
    Map* m_pHandlerAttr;
    Map* m_pNodeAttr;
    std::vector<Map*> m_NodeAttrs;
    DataReader* m_pReader = nullptr;
    TextureLoader* m_pTextureLoader = nullptr;
    ModelLoader* m_pModelLoader = nullptr;
};

} // namespace Vq
