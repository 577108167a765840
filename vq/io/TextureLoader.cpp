#include "vq/io/TextureLoader.h"

#include "vq/io/DataReader.h"
#include "vq/io/loaders/Image.h"

#include <GL/gl.h>

namespace Vq {

TextureLoader::TextureLoader(DataReader* reader) : m_pReader(reader)
{
}

TextureLoader::~TextureLoader()
{
    m_Images.clear();
    for (const auto& entry : m_Textures) {
        const GLuint texture = static_cast<GLuint>(entry.second);
        glDeleteTextures(1, &texture);
    }
}

void TextureLoader::Load(const char* name)
{
    std::unique_ptr<Image>& entry = m_Images[name];
    if (entry)
        return;
    // A failure leaves the entry null and frees the half-decoded image on the way out, so a
    // later call tries again.
    auto image = std::make_unique<Image>();
    image->Load(name, m_pReader->GetFile(name));
    entry = std::move(image);
    m_Textures[name] = 0;
}

unsigned long TextureLoader::GetTexture(const char* name)
{
    const auto image = m_Images.find(name);
    if (image == m_Images.end() || !image->second)
        Load(name);
    unsigned long& texture = m_Textures[name];
    if (texture == 0)
        texture = m_Images[name]->MakeGL();
    return texture;
}

} // namespace Vq
