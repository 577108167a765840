#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

struct png_struct_def;

namespace Vq {

class MemFile;

// One decoded picture: 8-bit RGB or RGBA rows, tightly packed, the bottom row first (OpenGL's
// order, texture coordinate t = 0 at the picture's bottom edge).
class Image {
public:
    Image() = default;
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes the PNG in file from its read position on; name serves the messages. No OpenGL.
    // Throws Vq::Exception "[Image::Load]"; an image with a side over 16384 pixels is refused
    // as soon as its header is read, before any pixel memory is taken.
    void Load(const char* name, MemFile* file);
    // Uploads the pixels as a new 2D texture with linear filters and returns its name, which
    // stays bound. Sets the unpack alignment to 1.
    GLuint MakeGL() const;

    std::uint32_t GetWidth() const { return m_Width; }
    std::uint32_t GetHeight() const { return m_Height; }
    const unsigned char* GetPixels() const { return m_pPixels; }
    GLenum GetFormat() const { return m_Format; }
    int GetComponents() const { return m_Components; }

private:
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    unsigned char* m_pPixels = nullptr;  // malloc'd; height rows of width * components bytes
    GLenum m_Format = GL_RGB;
    int m_Components = 3;
};

// libpng's read function: reads the requested bytes from the MemFile registered as the
// decoder's I/O pointer, and reports a file that ends early as a libpng error.
void cbLoadData(png_struct_def* png, unsigned char* data, std::size_t length);

} // namespace Vq
