#pragma once

#include <array>
#include <string>
#include <vector>

namespace Vq {

class MemFile;
class TextureLoader;

// One MilkShape 3D mesh: vertex positions, triangles with per-corner normals and texture
// coordinates, materials, and groups of triangles that share a material. Drawn in immediate
// mode; the caller sets the transform and switches lighting and texturing.
class Model {
public:
    struct Triangle {
        int m_VertexIndices[3];  // into the vertex positions, one per corner
        float m_Normals[3][3];   // per corner: x, y, z
        float m_S[3];            // per corner
        float m_T[3];            // per corner, 1 - the file's value (t = 0 at the image's bottom)
    };

    struct Material {
        float m_Ambient[4];  // red, green, blue, alpha
        float m_Diffuse[4];
        float m_Specular[4];
        float m_Emissive[4];
        float m_Shininess;
        unsigned long m_Texture;  // OpenGL texture name, 0 for none; set by MakeGL
    };

    struct Group {
        std::vector<int> m_TriangleIndices;  // into the triangles, in drawing order
        int m_MaterialIndex;                 // negative: no material of its own
    };

    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Fills the freshly made model from the whole of file (its bytes from the first, whatever
    // the read position); name is the file's path. Throws Vq::Exception "[Model::Load]" when
    // the file is no MilkShape 3D model, ends early or holds an index outside its arrays.
    void Load(const char* name, MemFile* file);
    // Sets each material's texture name from its texture path through the texture loader;
    // reports a texture that comes back as 0 on standard output. Needs the OpenGL context.
    void MakeGL(TextureLoader* textureLoader);
    // Per group: its front material and texture binding where it has them, then its triangles.
    // Enables nothing, sets no colour and no matrix.
    void Draw() const;

    const std::string& GetName() const { return m_Name; }
    const std::vector<std::array<float, 3>>& GetVertices() const { return m_Vertices; }
    const std::vector<Triangle>& GetTriangles() const { return m_Triangles; }
    const std::vector<Material>& GetMaterials() const { return m_Materials; }
    const std::vector<Group>& GetGroups() const { return m_Groups; }
    // One per material, in material order: the archive path of its texture, or empty for none.
    const std::vector<std::string>& GetTexturePaths() const { return m_TexturePaths; }

private:
    std::vector<std::array<float, 3>> m_Vertices;  // x, y, z in model space
    std::vector<Triangle> m_Triangles;
    std::vector<Material> m_Materials;
    std::vector<Group> m_Groups;
    std::vector<std::string> m_TexturePaths;
    std::string m_Name;
};

} // namespace Vq
