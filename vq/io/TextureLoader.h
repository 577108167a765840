#pragma once

#include <map>
#include <memory>
#include <string>

namespace Vq {

class DataReader;
class Image;

// PNG files of the file source as OpenGL textures, in two stages cached by path: Load decodes
// (no OpenGL, so the cache thread may run it), GetTexture uploads on its first request (main
// thread, OpenGL context current). The loader owns every image and every texture it made.
class TextureLoader {
public:
    explicit TextureLoader(DataReader* reader);
    // Deletes every image, then every texture of the texture cache (0 entries included).
    ~TextureLoader();
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    // Decodes the PNG called name unless it is decoded already. Throws Vq::Exception.
    void Load(const char* name);
    // The texture name of name, decoding and uploading it first where needed. Throws
    // Vq::Exception.
    unsigned long GetTexture(const char* name);

private:
    // Per path the texture name; 0 while the decoded image is not uploaded yet.
    std::map<std::string, unsigned long> m_Textures;
    // Per path the decoded image; null when the path was requested and its decoding failed.
    std::map<std::string, std::unique_ptr<Image>> m_Images;
    DataReader* m_pReader;
};

} // namespace Vq
