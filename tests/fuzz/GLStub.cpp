// A stand-in for the few OpenGL and GLU calls the show makes, for the fuzz targets and their
// replay test: no window, no display. Each call does nothing but read (or, for the names of
// glGenTextures, write) its pointer arguments as far as a real OpenGL implementation would, so
// that a buffer too short for what the code hands over is still caught by the sanitizers.

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Where the values read go; globals, so that no compiler may drop the copies.
std::vector<unsigned char> g_Sink;
GLfloat g_Floats[4];
GLint g_UnpackAlignment = 4;
GLuint g_NextTexture = 1;

void Read(const void* data, std::size_t bytes)
{
    if (!data || bytes == 0)
        return;
    if (g_Sink.size() < bytes)
        g_Sink.resize(bytes);
    memcpy(g_Sink.data(), data, bytes);
}

// At most four values, copied one by one: cheaper than a block copy for so few.
void ReadFloats(const GLfloat* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        g_Floats[i] = values[i];
}

// Values of a material or light parameter.
std::size_t MaterialValues(GLenum pname)
{
    switch (pname) {
    case GL_SHININESS: return 1;
    case GL_COLOR_INDEXES: return 3;
    default: return 4;
    }
}

std::size_t LightValues(GLenum pname)
{
    switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION: return 4;
    case GL_SPOT_DIRECTION: return 3;
    default: return 1;
    }
}

std::size_t PixelComponents(GLenum format)
{
    switch (format) {
    case GL_RGBA:
    case GL_BGRA: return 4;
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 1;
    }
}

std::size_t TypeBytes(GLenum type)
{
    switch (type) {
    case GL_UNSIGNED_SHORT:
    case GL_SHORT: return 2;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT: return 4;
    default: return 1;
    }
}

} // namespace

extern "C" {

void glBegin(GLenum) {}
void glEnd() {}
void glBindTexture(GLenum, GLuint) {}
void glBlendFunc(GLenum, GLenum) {}
void glClear(GLbitfield) {}
void glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void glClearDepth(GLclampd) {}
void glColor3f(GLfloat, GLfloat, GLfloat) {}
void glDepthFunc(GLenum) {}
void glDisable(GLenum) {}
void glEnable(GLenum) {}
void glHint(GLenum, GLenum) {}
void glLoadIdentity() {}
void glMatrixMode(GLenum) {}
void glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {}
void glPopMatrix() {}
void glPushMatrix() {}
void glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glScalef(GLfloat, GLfloat, GLfloat) {}
void glShadeModel(GLenum) {}
void glTexCoord2f(GLfloat, GLfloat) {}
void glTexParameteri(GLenum, GLenum, GLint) {}
void glTranslatef(GLfloat, GLfloat, GLfloat) {}
void glVertex3f(GLfloat, GLfloat, GLfloat) {}
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
void gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble) {}

void glNormal3fv(const GLfloat* v) { ReadFloats(v, 3); }
void glVertex3fv(const GLfloat* v) { ReadFloats(v, 3); }
void glMaterialf(GLenum, GLenum, GLfloat) {}
void glMaterialfv(GLenum, GLenum pname, const GLfloat* params) { ReadFloats(params, MaterialValues(pname)); }
void glLightfv(GLenum, GLenum pname, const GLfloat* params) { ReadFloats(params, LightValues(pname)); }
void glLightModelfv(GLenum pname, const GLfloat* params)
{
    ReadFloats(params, pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1);
}

void glGenTextures(GLsizei n, GLuint* textures)
{
    for (GLsizei i = 0; i < n; ++i)
        textures[i] = g_NextTexture++;
}

void glDeleteTextures(GLsizei n, const GLuint* textures)
{
    if (n > 0)
        Read(textures, static_cast<std::size_t>(n) * sizeof(GLuint));
}

void glPixelStorei(GLenum pname, GLint param)
{
    if (pname == GL_UNPACK_ALIGNMENT && (param == 1 || param == 2 || param == 4 || param == 8))
        g_UnpackAlignment = param;
}

// Reads height rows of width pixels, each row starting at a multiple of the unpack alignment.
void glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format,
                  GLenum type, const GLvoid* pixels)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    const std::size_t row = static_cast<std::size_t>(width) * PixelComponents(format) * TypeBytes(type);
    const std::size_t align = static_cast<std::size_t>(g_UnpackAlignment);
    const std::size_t stride = (row + align - 1) / align * align;
    const unsigned char* bytes = static_cast<const unsigned char*>(pixels);
    for (GLsizei r = 0; r < height; ++r)
        Read(bytes + static_cast<std::size_t>(r) * stride, row);
}

} // extern "C"
