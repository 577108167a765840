#pragma once

#include <string>
#include <vector>

namespace VqTools {

// A MilkShape 3D model as the file stores it, for writing with BuildMs3d.
struct Ms3dTriangle {
    unsigned vertices[3] = {0, 0, 0};  // written as u16
    float normals[3][3] = {};          // per corner: x, y, z
    float s[3] = {};
    float t[3] = {};                   // as the file holds it: 0 at the image's top
    unsigned smoothingGroup = 1;
    unsigned group = 0;
};

struct Ms3dGroup {
    std::string name;                // up to 32 bytes
    std::vector<unsigned> triangles; // written as u16
    int material = -1;               // written as its low byte: -1 (255) for none
};

struct Ms3dMaterial {
    std::string name;  // up to 32 bytes
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float emissive[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
    float transparency = 1.0f;
    // Up to 128 bytes each; a name of exactly 128 bytes fills its field without a zero byte.
    std::string texture;
    std::string alphaMap;
};

struct Ms3dModel {
    int version = 4;
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<Ms3dTriangle> triangles;
    std::vector<Ms3dGroup> groups;
    std::vector<Ms3dMaterial> materials;
};

// The bytes of a MilkShape 3D file, from the header up to the last material record, numbers
// little-endian.
std::string BuildMs3d(const Ms3dModel& model);

} // namespace VqTools
