#pragma once

#include "vq/TimeRange.h"

#include <string>
#include <vector>

namespace Vq {

class Handler;
class DataReader;
class TextureLoader;
class ModelLoader;

// A span from 0 to the scene's duration with its handlers in drawing order (borrowed, not owned).
class Scene : public TimeRange {
public:
    void SetID(const char* id) { m_ID = id; }
    void SetActive(bool active) { m_Active = active; }
    bool GetActive() const { return m_Active; }
    void AddHandler(Handler* handler) { m_Handlers.push_back(handler); }
    const std::vector<Handler*>& GetHandlers() const { return m_Handlers; }

    void SetResources(DataReader* reader, TextureLoader* textureLoader, ModelLoader* modelLoader);
    void CacheData();
    void LoadData();
    void Reset();
    // Draws, in list order, every handler whose range holds t.
    void Draw(long t);

private:
    std::vector<Handler*> m_Handlers;
    bool m_Active = false;
    std::string m_ID;
};

} // namespace Vq
