/*
 * Turns a model into one byte string by appending its sections in file order: header, vertices,
 * triangles, groups, materials. Each section after the header opens with a 16-bit count, followed
 * by that many records. The Put helpers build on one another down to PutU8, so byte order is
 * settled in one place. Nothing is padded or aligned, so the order of the calls is itself the file
 * layout.
 */
#include "tools/lib/Ms3dWriter.h"

#include <cstdint>
#include <cstring>

namespace VqTools {

namespace {

void PutU8(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
}

// Low byte first: 0x1234 goes out as 34 12. Bits above the sixteenth are dropped by the mask in
// PutU8, so counts and indices must stay below 65536.
void PutU16(std::string& out, unsigned value)
{
    PutU8(out, value);
    PutU8(out, value >> 8);
}

void PutU32(std::string& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutFloat(std::string& out, float value)
{
    // Copying the bits avoids reading a float through an integer pointer, which the aliasing rules
    // forbid; 1.0f becomes 0x3F800000 and goes out as 00 00 80 3F.
    std::uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

void PutFloats(std::string& out, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        PutFloat(out, values[i]);
}

// text cut to size bytes, the rest of the field zero.
void PutText(std::string& out, const std::string& text, size_t size)
{
    const std::string field = text.substr(0, size);
    out += field;
    out.append(size - field.size(), '\0');
}

} // namespace

std::string BuildMs3d(const Ms3dModel& model)
{
    std::string out = "MS3D000000";
    PutU32(out, static_cast<std::uint32_t>(model.version));

    PutU16(out, static_cast<unsigned>(model.vertices.size() / 3));
    // Stops before an incomplete vertex, in step with the rounded-down count above: 7 floats give
    // a count of 2 and 2 records.
    for (size_t i = 0; i + 2 < model.vertices.size(); i += 3) {
        PutU8(out, 0);  // flags
        PutFloats(out, &model.vertices[i], 3);
        PutU8(out, 0xFF);  // no bone
        PutU8(out, 0);     // reference count
    }

    PutU16(out, static_cast<unsigned>(model.triangles.size()));
    for (const Ms3dTriangle& triangle : model.triangles) {
        PutU16(out, 0);  // flags
        for (unsigned vertex : triangle.vertices)
            PutU16(out, vertex);
        // The 3 by 3 array is contiguous, so nine floats from its start are the three normals,
        // corner by corner. The texture coordinates follow as all s, then all t, not as pairs.
        PutFloats(out, &triangle.normals[0][0], 9);
        PutFloats(out, triangle.s, 3);
        PutFloats(out, triangle.t, 3);
        PutU8(out, triangle.smoothingGroup);
        PutU8(out, triangle.group);
    }

    PutU16(out, static_cast<unsigned>(model.groups.size()));
    for (const Ms3dGroup& group : model.groups) {
        PutU8(out, 0);  // flags
        PutText(out, group.name, 32);
        // Group records vary in length, so a reader needs this count to find the material byte
        // after the indices.
        PutU16(out, static_cast<unsigned>(group.triangles.size()));
        for (unsigned triangle : group.triangles)
            PutU16(out, triangle);
        PutU8(out, static_cast<unsigned>(group.material));
    }

    PutU16(out, static_cast<unsigned>(model.materials.size()));
    for (const Ms3dMaterial& material : model.materials) {
        PutText(out, material.name, 32);
        PutFloats(out, material.ambient, 4);
        PutFloats(out, material.diffuse, 4);
        PutFloats(out, material.specular, 4);
        PutFloats(out, material.emissive, 4);
        PutFloat(out, material.shininess);
        PutFloat(out, material.transparency);
        PutU8(out, 0);  // mode
        PutText(out, material.texture, 128);
        PutText(out, material.alphaMap, 128);
    }
    return out;
}

} // namespace VqTools
