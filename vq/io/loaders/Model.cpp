/*
 * Parses a MilkShape 3D file held in memory into vectors and draws them with OpenGL. Load walks
 * the bytes once with a bounds-checked cursor, in file order: vertices, triangles, groups,
 * materials. It checks the indices as well, so Draw can use them unchecked. Load only records
 * texture paths and leaves the texture names at 0; MakeGL has to run between Load and Draw for
 * textures to be bound.
 */
#include "vq/io/loaders/Model.h"

#include "vq/Exception.h"
#include "vq/io/MemFile.h"
#include "vq/io/TextureLoader.h"
#include "vq/io/loaders/Endian.h"

#include <GL/gl.h>

#include <cstring>
#include <iostream>

namespace Vq {

namespace {

// Record sizes of the file, in bytes.
constexpr std::size_t kHeaderSize = 14;
constexpr std::size_t kVertexSize = 15;
constexpr std::size_t kTriangleSize = 70;
constexpr std::size_t kGroupHeadSize = 35;  // flags, name, triangle count
constexpr std::size_t kMaterialSize = 361;
constexpr std::size_t kTextureNameOffset = 105;
constexpr std::size_t kTextureNameSize = 128;

// Little-endian fields of a byte range, read front to back. Need() tells whether n more bytes
// are there; the readers assume it was asked.
class Fields {
public:
    Fields(const unsigned char* data, std::size_t length) : m_pData(data), m_Length(length) {}

    // Subtracting cannot wrap, because the offset passes the length only if a reader runs without
    // its Need(); adding n to the offset could overflow.
    bool Need(std::size_t n) const { return n <= m_Length - m_Offset; }
    const unsigned char* Here() const { return m_pData + m_Offset; }
    void Skip(std::size_t n) { m_Offset += n; }

    int U16()
    {
        const int value = m_pData[m_Offset] | m_pData[m_Offset + 1] << 8;
        m_Offset += 2;
        return value;
    }
    int I8() { return static_cast<signed char>(m_pData[m_Offset++]); }
    float F32()
    {
        float value;
        // Copied bytewise, since a field may start at an unaligned address.
        memcpy(&value, m_pData + m_Offset, sizeof value);
        m_Offset += sizeof value;
        return kLittleEndianHost ? value : swapendf32(value);
    }
    void F32s(float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            values[i] = F32();
    }

private:
    const unsigned char* m_pData;
    std::size_t m_Length;
    std::size_t m_Offset = 0;
};

// "textures/" + the name lower-cased (A to Z only) without its last four characters + ".png";
// a name of fewer than four characters stays whole, an empty one gives no path.
std::string TexturePath(const unsigned char* field)
{
    // A name that fills all 128 bytes has no terminator, so the search and the string both stop at
    // the field's end.
    const void* end = memchr(field, 0, kTextureNameSize);
    std::string name(reinterpret_cast<const char*>(field),
                     end ? static_cast<const unsigned char*>(end) - field : kTextureNameSize);
    if (name.empty())
        return name;
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // "Wood.BMP" is "wood.bmp" by now and becomes "textures/wood.png". The cut goes by length
    // alone and does not look for a dot.
    if (name.size() >= 4)
        name.resize(name.size() - 4);
    return "textures/" + name + ".png";
}

} // namespace

void Model::Load(const char* name, MemFile* file)
{
    static const char* fn = "[Model::Load]";
    m_Name = name;
    const auto invalid = [&] {
        return Exception(fn, m_Name + " is not a valid milkshape3d model.");
    };

    // A negative length becomes 0; cast directly, it would turn into a huge size and defeat every
    // Need().
    Fields in(reinterpret_cast<const unsigned char*>(file->GetData()),
              static_cast<std::size_t>(file->GetLength() > 0 ? file->GetLength() : 0));
    // The extra 2 bytes are the vertex count read next. The last four bytes of the header are
    // skipped unchecked.
    if (!in.Need(kHeaderSize + 2) || memcmp(in.Here(), "MS3D000000", 10) != 0)
        throw invalid();
    in.Skip(kHeaderSize);

    const int vertexCount = in.U16();
    // A 16-bit count keeps the product small: at most 65535 * 15 + 2 = 983027 bytes. Checking
    // before the resize means a short file costs no allocation, and the 2 again covers the count
    // that follows.
    if (!in.Need(vertexCount * kVertexSize + 2))
        throw invalid();
    m_Vertices.resize(vertexCount);
    for (std::array<float, 3>& vertex : m_Vertices) {
        in.Skip(1);  // flags
        in.F32s(vertex.data(), 3);
        in.Skip(2);  // bone index, reference count
    }

    const int triangleCount = in.U16();
    if (!in.Need(triangleCount * kTriangleSize + 2))
        throw invalid();
    m_Triangles.resize(triangleCount);
    for (Triangle& triangle : m_Triangles) {
        in.Skip(2);  // flags
        // Draw indexes the vertices with these values directly, so one equal to the count is
        // already refused.
        for (int& index : triangle.m_VertexIndices)
            if ((index = in.U16()) >= vertexCount)
                throw invalid();
        // The nine floats run through the array row by row: x, y, z of corner 0, then of corners 1
        // and 2.
        in.F32s(&triangle.m_Normals[0][0], 9);
        in.F32s(triangle.m_S, 3);
        for (float& t : triangle.m_T)
            t = 1.0f - in.F32();
        in.Skip(2);  // smoothing group, group index
    }

    const int groupCount = in.U16();
    // Group records vary in length, so their total cannot be checked up front as for vertices and
    // triangles; each pass checks its own head and then its index list.
    m_Groups.resize(groupCount);
    for (Group& group : m_Groups) {
        if (!in.Need(kGroupHeadSize))
            throw invalid();
        in.Skip(kGroupHeadSize - 2);  // flags, name
        const int count = in.U16();
        // Two bytes per triangle index, plus one for the material index behind them.
        if (!in.Need(2 * count + 1))
            throw invalid();
        group.m_TriangleIndices.resize(count);
        for (int& index : group.m_TriangleIndices)
            if ((index = in.U16()) >= triangleCount)
                throw invalid();
        // Read as signed, so the byte 0xFF gives -1, which Draw takes as no material.
        group.m_MaterialIndex = in.I8();
    }

    if (!in.Need(2))
        throw invalid();
    const int materialCount = in.U16();
    if (!in.Need(materialCount * kMaterialSize))
        throw invalid();
    m_Materials.resize(materialCount);
    m_TexturePaths.reserve(materialCount);
    for (Material& material : m_Materials) {
        // Kept because the cursor moves on: after the shininess it stands at byte 100 of the
        // record, while the texture name starts at 105.
        const unsigned char* record = in.Here();
        in.Skip(32);  // name
        in.F32s(material.m_Ambient, 4);
        in.F32s(material.m_Diffuse, 4);
        in.F32s(material.m_Specular, 4);
        in.F32s(material.m_Emissive, 4);
        material.m_Shininess = in.F32();
        material.m_Texture = 0;
        // Paths are appended, so path i belongs to material i only when the model started out
        // empty.
        m_TexturePaths.push_back(TexturePath(record + kTextureNameOffset));
        in.Skip(kMaterialSize - 100);  // transparency, mode, texture and alpha-map names
    }

    // Groups precede the materials in the file, so their material indices can be checked only now.
    // Negative ones pass on purpose.
    for (const Group& group : m_Groups)
        if (group.m_MaterialIndex >= materialCount)
            throw invalid();
}

void Model::MakeGL(TextureLoader* textureLoader)
{
    for (std::size_t i = 0; i < m_TexturePaths.size(); ++i) {
        if (m_TexturePaths[i].empty())
            continue;
        m_Materials[i].m_Texture = textureLoader->GetTexture(m_TexturePaths[i].c_str());
        // A texture of 0 is only reported; Draw then skips the binding for that material.
        if (m_Materials[i].m_Texture == 0)
            std::cout << "[Model::MakeGL] Could not get texture for " << m_Name << "." << std::endl;
    }
}

void Model::Draw() const
{
    for (const Group& group : m_Groups) {
        // A group without a material, or whose material has no texture, is drawn with whatever
        // material or binding is current, such as the previous group's.
        if (group.m_MaterialIndex >= 0) {
            const Material& material = m_Materials[group.m_MaterialIndex];
            glMaterialfv(GL_FRONT, GL_AMBIENT, material.m_Ambient);
            glMaterialfv(GL_FRONT, GL_DIFFUSE, material.m_Diffuse);
            glMaterialfv(GL_FRONT, GL_SPECULAR, material.m_Specular);
            glMaterialfv(GL_FRONT, GL_EMISSION, material.m_Emissive);
            glMaterialf(GL_FRONT, GL_SHININESS, material.m_Shininess);
            if (material.m_Texture != 0)
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(material.m_Texture));
        }
        // Textures cannot be bound between glBegin and glEnd, so the state is set before, and each
        // group gets its own pair.
        glBegin(GL_TRIANGLES);
        for (const int index : group.m_TriangleIndices) {
            const Triangle& triangle = m_Triangles[index];
            for (int j = 0; j < 3; ++j) {
                // glVertex3fv emits the corner with the current normal and texture coordinate, so
                // it has to come last.
                glNormal3fv(triangle.m_Normals[j]);
                glTexCoord2f(triangle.m_S[j], triangle.m_T[j]);
                glVertex3fv(m_Vertices[triangle.m_VertexIndices[j]].data());
            }
        }
        glEnd();
    }
}

} // namespace Vq
