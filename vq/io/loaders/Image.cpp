#include "vq/io/loaders/Image.h"

#include "vq/Exception.h"
#include "vq/io/MemFile.h"

#include <png.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Vq {

namespace {

// The longest side taken, in pixels, whatever the memory: 16384 x 16384 RGBA is 1 GiB, and
// common OpenGL drivers hold no texture with a longer side.
const std::uint32_t kMaxSide = 16384;

} // namespace

void cbLoadData(png_struct_def* png, unsigned char* data, std::size_t length)
{
    MemFile* file = static_cast<MemFile*>(png_get_io_ptr(png));
    if (length > static_cast<std::size_t>(INT_MAX) ||
        file->Read(data, static_cast<int>(length)) != static_cast<int>(length))
        png_error(png, "Read Error");
}

Image::~Image()
{
    free(m_pPixels);
}

void Image::Load(const char* name, MemFile* file)
{
    static const char* fn = "[Image::Load]";
    free(m_pPixels);
    m_pPixels = nullptr;

    png_byte signature[8];
    if (file->Read(signature, sizeof signature) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        throw Exception(fn, std::string("Image is not png: ") + name + ".");

    // Nothing with a destructor may come to life between setjmp and the end of the decoding:
    // a jump back would skip it. So the messages are made here or at the throw.
    const std::string undefined = std::string("Undefined error, setjmp: ") + name + ".";
    const std::string tooLarge = std::string("Image too large: ") + name + ".";
    // No error functions of our own: libpng's defaults print its message on standard error
    // and jump back to the setjmp below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        throw Exception(fn, undefined);
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    // The row table is the one local set after setjmp that is used after a jump.
    png_bytep* volatile rows = nullptr;
    const auto release = [&] {
        free(rows);
        png_destroy_read_struct(&png, &info, &endInfo);
    };
    // Errors thrown between setjmp and the end leave no decoded pixels behind.
    const auto fail = [&](const std::string& message) {
        release();
        free(m_pPixels);
        m_pPixels = nullptr;
        throw Exception(fn, message);
    };
    if (!info || !endInfo)
        fail(undefined);
    if (setjmp(png_jmpbuf(png))) {
        // libpng refuses a header with a side over the limit itself, but only after it has
        // recorded the header's size.
        if (png_get_image_width(png, info) > kMaxSide || png_get_image_height(png, info) > kMaxSide)
            fail(tooLarge);
        fail(undefined);
    }

    png_set_read_fn(png, file, cbLoadData);
    png_set_sig_bytes(png, sizeof signature);
    // libpng refuses a longer side while it reads the header, before anything is allocated
    // for the pixels (see the jump above).
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    int bitDepth, colorType;
    png_get_IHDR(png, info, &m_Width, &m_Height, &bitDepth, &colorType, nullptr, nullptr,
                 nullptr);

    // Every image becomes 8-bit RGB or RGBA rows: palettes are expanded, gray of fewer than
    // 8 bits widened, a transparency chunk turned into alpha, 16-bit channels reduced and gray
    // copied to the three colours. Interlaced images are put together by png_read_image.
    png_set_expand(png);
    if (bitDepth == 16)
        png_set_scale_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The format follows the rows as decoded, so that the upload always matches the bytes.
    const png_byte channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4))
        fail("Format flag missing?!");
    m_Format = channels == 4 ? GL_RGBA : GL_RGB;
    m_Components = channels;

    // At most 16384 rows of 16384 RGBA pixels: the product fits.
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    m_pPixels = static_cast<unsigned char*>(malloc(rowBytes * m_Height));
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * m_Height));
    if ((!m_pPixels || !rows) && m_Height != 0)
        fail(tooLarge);
    // PNG row r (0 at the top) goes to row height - 1 - r: the bottom row lies first.
    for (std::uint32_t r = 0; r < m_Height; ++r)
        rows[r] = m_pPixels + (m_Height - 1 - r) * rowBytes;
    png_read_image(png, rows);
    png_read_end(png, endInfo);
    release();
}

GLuint Image::MakeGL() const
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, m_Components, static_cast<GLsizei>(m_Width),
                 static_cast<GLsizei>(m_Height), 0, m_Format, GL_UNSIGNED_BYTE, m_pPixels);
    return name;
}

} // namespace Vq
