#pragma once

#include <map>
#include <memory>
#include <string>

namespace Vq {

class DataReader;
class Model;
class TextureLoader;

// The show's MilkShape 3D models, decoded once per path and shared by every user of the path.
// The loader owns every model; callers borrow the pointers until it is destroyed.
class ModelLoader {
public:
    ModelLoader(TextureLoader* textureLoader, DataReader* reader);
    // Deletes every model. No OpenGL call.
    ~ModelLoader();
    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;

    // Decodes and caches the model of the file name unless it is cached already. No OpenGL
    // call. Throws Vq::Exception and caches nothing when the file is missing or no model.
    void Load(const char* name);
    // The cached model of name (loaded first on a miss), its material textures resolved anew
    // on every call. Needs the OpenGL context. Throws Vq::Exception.
    Model* GetModel(const char* name);

    // The placements of model copies that the show's effects keep, counted for the whole show
    // (a spike ball keeps one rotation per spike and set). Adds count to the total and returns
    // true when the total stays at or below bound; otherwise counts nothing and returns false.
    bool ReserveCopies(unsigned long long count, unsigned long long bound);

private:
    // Per path the decoded model; no entry or a null one while it is not loaded.
    std::map<std::string, std::unique_ptr<Model>> m_Models;
    TextureLoader* m_pTextureLoader;
    DataReader* m_pReader;
    // The placements reserved so far.
    unsigned long long m_Copies = 0;
};

} // namespace Vq
