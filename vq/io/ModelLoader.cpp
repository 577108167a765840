/*
 * Decodes models from the reader's files, caches them by path and resolves their textures on
 * request.
 */
#include "vq/io/ModelLoader.h"

#include "vq/io/DataReader.h"
#include "vq/io/loaders/Model.h"

namespace Vq {

ModelLoader::ModelLoader(TextureLoader* textureLoader, DataReader* reader)
    : m_pTextureLoader(textureLoader), m_pReader(reader)
{
}

ModelLoader::~ModelLoader() = default;

void ModelLoader::Load(const char* name)
{
    // The lookup inserts a null entry that remains if loading throws, which is why GetModel also
    // tests for null.
    std::unique_ptr<Model>& entry = m_Models[name];
    if (entry)
        return;
    // A failure frees the half-filled model on the way out and caches nothing.
    auto model = std::make_unique<Model>();
    model->Load(name, m_pReader->GetFile(name));
    entry = std::move(model);
}

Model* ModelLoader::GetModel(const char* name)
{
    const auto cached = m_Models.find(name);
    if (cached == m_Models.end() || !cached->second)
        Load(name);
    Model* model = m_Models[name].get();
    model->MakeGL(m_pTextureLoader);
    return model;
}

bool ModelLoader::ReserveCopies(unsigned long long count, unsigned long long bound)
{
    // Subtracting avoids overflow in the sum: with bound 10 and 7 reserved, 3 more pass and 4 are
    // refused.
    if (m_Copies > bound || count > bound - m_Copies)
        return false;
    m_Copies += count;
    return true;
}

} // namespace Vq
