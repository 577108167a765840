#include "tools/lib/Fixtures.h"

#include "tools/lib/PngWriter.h"
#include "tools/lib/ShowArt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VqTools {

namespace {

constexpr float kPi = 3.14159265358979f;

void Set3(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void Set4(float* out, float r, float g, float b, float a)
{
    Set3(out, r, g, b);
    out[3] = a;
}

// 256 x 256 RGB: red grows to the right, green downwards, blue to the left.
// The triangles of a closed tube whose vertex i * sides + j lies at step i along it and angle
// j around it, with the normals given per vertex: each quad (i, j), (i + 1, j), (i + 1, j + 1),
// (i, j + 1), counter-clockwise seen from outside, as two triangles, appended to the model as
// one group with material 0. The texture wraps four times along the tube and once around.
Ms3dGroup TubeGroup(Ms3dModel& model, const std::vector<float>& normals, unsigned steps, unsigned sides,
                    const char* name)
{
    Ms3dGroup group;
    group.name = name;
    group.material = 0;
    for (unsigned i = 0; i < steps; ++i)
        for (unsigned j = 0; j < sides; ++j) {
            const unsigned corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            for (const auto& picks : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
                Ms3dTriangle triangle;
                for (int k = 0; k < 3; ++k) {
                    const unsigned ci = corners[picks[k]][0], cj = corners[picks[k]][1];
                    const unsigned vertex = (ci % steps) * sides + cj % sides;
                    triangle.vertices[k] = vertex;
                    Set3(triangle.normals[k], normals[3 * vertex], normals[3 * vertex + 1],
                         normals[3 * vertex + 2]);
                    triangle.s[k] = 4.0f * ci / steps;
                    triangle.t[k] = static_cast<float>(cj) / sides;
                }
                group.triangles.push_back(static_cast<unsigned>(model.triangles.size()));
                model.triangles.push_back(triangle);
            }
        }
    return group;
}

std::string Gradient()
{
    const unsigned size = 256;
    std::vector<unsigned char> rgba;
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x)
            rgba.insert(rgba.end(), {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                     static_cast<unsigned char>(255 - x), 255});
    return BuildRgbaPng(size, size, rgba);
}

// 256 x 256 8-bit gray: concentric rings about the centre.
std::string Rings()
{
    PngImage image;
    image.width = image.height = 256;
    image.colorType = 0;
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x) {
            const float d = std::hypot(x - 127.5f, y - 127.5f);
            image.samples.push_back(static_cast<unsigned>(127.5f + 127.5f * std::cos(d * 0.25f)));
        }
    return BuildPng(image);
}

// 128 x 128 RGBA: white, its alpha falling from the centre to 0 at the edge.
std::string Glow()
{
    const unsigned size = 128;
    std::vector<unsigned char> rgba;
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            const float d = std::min(1.0f, std::hypot(x - 63.5f, y - 63.5f) / 64.0f);
            const float a = (1.0f - d) * (1.0f - d);
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<unsigned char>(a * 255.0f + 0.5f)});
        }
    return BuildRgbaPng(size, size, rgba);
}

// Whether (x, y) lies inside the five-pointed star of outer radius 1 about the origin, one
// point upwards.
bool InStar(float x, float y)
{
    float corners[10][2];
    for (int i = 0; i < 10; ++i) {
        const float angle = kPi / 2 + i * kPi / 5;
        const float radius = i % 2 ? 0.382f : 1.0f;
        corners[i][0] = radius * std::cos(angle);
        corners[i][1] = radius * std::sin(angle);
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((corners[i][1] > y) != (corners[j][1] > y) &&
            x < corners[j][0] + (y - corners[j][1]) * (corners[i][0] - corners[j][0]) /
                                    (corners[i][1] - corners[j][1]))
            inside = !inside;
    return inside;
}

// 256 x 256 RGBA: a golden star on a transparent ground, its edge smoothed by 4 x 4 samples.
std::string Star()
{
    const unsigned size = 256;
    std::vector<unsigned char> rgba;
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += InStar((x + (sx + 0.5f) / 4 - 128.0f) / 120.0f,
                                   (128.0f - y - (sy + 0.5f) / 4) / 120.0f);
            rgba.insert(rgba.end(), {255, 200, 40, static_cast<unsigned char>(hits * 255 / 16)});
        }
    return BuildRgbaPng(size, size, rgba);
}

// 64 x 64 palette image: a checkerboard of 8 x 8 squares in two colours.
std::string Checker()
{
    PngImage image;
    image.width = image.height = 64;
    image.colorType = 3;
    image.palette = {230, 230, 220, 40, 70, 160};
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x)
            image.samples.push_back((x / 8 + y / 8) % 2);
    return BuildPng(image);
}

} // namespace

Ms3dModel DoubleCone(unsigned segments, float halfLength, float radius)
{
    Ms3dModel model;
    // Vertex 0 the upper apex, 1 the lower, 2 + i the rim at angle i.
    model.vertices = {0, halfLength, 0, 0, -halfLength, 0};
    for (unsigned i = 0; i < segments; ++i) {
        const float angle = 2 * kPi * i / segments;
        model.vertices.insert(model.vertices.end(),
                              {radius * std::cos(angle), 0, radius * std::sin(angle)});
    }
    // The side normal at an angle: outwards by the length, along the axis by the radius.
    const float length = std::hypot(halfLength, radius);
    const auto normal = [&](float* out, float angle, float side) {
        Set3(out, halfLength * std::cos(angle) / length, side * radius / length,
             halfLength * std::sin(angle) / length);
    };
    Ms3dGroup group;
    group.name = "cone";
    group.material = 0;
    for (int side = 1; side >= -1; side -= 2)
        for (unsigned i = 0; i < segments; ++i) {
            const unsigned next = (i + 1) % segments;
            const float angle = 2 * kPi * i / segments;
            const float nextAngle = 2 * kPi * (i + 1) / segments;
            // Counter-clockwise seen from outside: the upper cone runs against the angle.
            const unsigned a = side > 0 ? next : i, b = side > 0 ? i : next;
            const float angleA = side > 0 ? nextAngle : angle, angleB = side > 0 ? angle : nextAngle;
            Ms3dTriangle triangle;
            triangle.vertices[0] = side > 0 ? 0 : 1;
            triangle.vertices[1] = 2 + a;
            triangle.vertices[2] = 2 + b;
            normal(triangle.normals[0], (angle + nextAngle) / 2, side);
            normal(triangle.normals[1], angleA, side);
            normal(triangle.normals[2], angleB, side);
            const float s = (i + 0.5f) / segments;
            triangle.s[0] = s;
            triangle.s[1] = angleA / (2 * kPi);
            triangle.s[2] = angleB / (2 * kPi);
            triangle.t[0] = side > 0 ? 0.0f : 1.0f;
            triangle.t[1] = triangle.t[2] = 0.5f;
            group.triangles.push_back(static_cast<unsigned>(model.triangles.size()));
            model.triangles.push_back(triangle);
        }
    model.groups.push_back(group);

    Ms3dMaterial steel;
    steel.name = "steel";
    Set4(steel.ambient, 0.25f, 0.25f, 0.28f, 1);
    Set4(steel.diffuse, 0.75f, 0.78f, 0.85f, 1);
    Set4(steel.specular, 1, 1, 1, 1);
    Set4(steel.emissive, 0, 0, 0, 1);
    // No specular exponent: the spike ball draws the cone at 0.05 of its size, so its normals
    // reach the lighting twenty times as long, and a power of their dot product would overflow
    // the highlight term even where the light has no specular colour (Mesa then draws the
    // spikes white whatever their light).
    steel.shininess = 0;
    model.materials.push_back(steel);
    return model;
}

Ms3dModel Torus(unsigned rings, unsigned sides, float major, float minor)
{
    Ms3dModel model;
    std::vector<float> normals;
    // Vertex i * sides + j: ring angle u = 2 pi i / rings about z, tube angle v = 2 pi j / sides.
    for (unsigned i = 0; i < rings; ++i)
        for (unsigned j = 0; j < sides; ++j) {
            const float u = 2 * kPi * i / rings, v = 2 * kPi * j / sides;
            const float r = major + minor * std::cos(v);
            model.vertices.insert(model.vertices.end(),
                                  {r * std::cos(u), r * std::sin(u), minor * std::sin(v)});
            normals.insert(normals.end(),
                           {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)});
        }
    model.groups.push_back(TubeGroup(model, normals, rings, sides, "torus"));

    Ms3dMaterial checker;
    checker.name = "checker";
    Set4(checker.ambient, 0.3f, 0.3f, 0.3f, 1);
    Set4(checker.diffuse, 1, 1, 1, 1);
    Set4(checker.specular, 0.6f, 0.6f, 0.6f, 1);
    Set4(checker.emissive, 0, 0, 0, 1);
    checker.shininess = 32;
    checker.texture = "Checker.bmp";
    model.materials.push_back(checker);
    return model;
}

Ms3dModel TorusKnot(unsigned p, unsigned q, unsigned segments, unsigned sides, float radius, float tube)
{
    using Vec = std::array<float, 3>;
    const auto curve = [&](float u) -> Vec {
        const float r = (2 + std::cos(q * u)) * radius / 3;
        return {r * std::cos(p * u), r * std::sin(p * u), std::sin(q * u) * radius / 3};
    };
    const auto sub = [](const Vec& a, const Vec& b) -> Vec { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    const auto cross = [](const Vec& a, const Vec& b) -> Vec {
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const auto unit = [](const Vec& a) -> Vec {
        const float l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        return {a[0] / l, a[1] / l, a[2] / l};
    };

    Ms3dModel model;
    std::vector<float> normals;
    // Vertex i * sides + j: step i along the curve, angle j around the tube in the curve's
    // own frame (the knot bends everywhere, so the frame is defined all along and closes).
    const float h = 1e-3f;
    for (unsigned i = 0; i < segments; ++i) {
        const float u = 2 * kPi * i / segments;
        const Vec c = curve(u), before = curve(u - h), after = curve(u + h);
        const Vec tangent = sub(after, before);
        const Vec bend = sub(sub(after, c), sub(c, before));
        const Vec binormal = unit(cross(tangent, bend));
        const Vec normal = unit(cross(binormal, tangent));
        for (unsigned j = 0; j < sides; ++j) {
            const float v = 2 * kPi * j / sides;
            Vec n;
            for (int k = 0; k < 3; ++k)
                n[k] = std::cos(v) * normal[k] + std::sin(v) * binormal[k];
            for (int k = 0; k < 3; ++k)
                model.vertices.push_back(c[k] + tube * n[k]);
            normals.insert(normals.end(), n.begin(), n.end());
        }
    }
    model.groups.push_back(TubeGroup(model, normals, segments, sides, "knot"));

    Ms3dMaterial pearl;
    pearl.name = "pearl";
    Set4(pearl.ambient, 0.45f, 0.45f, 0.45f, 1);
    Set4(pearl.diffuse, 1, 1, 1, 1);
    Set4(pearl.specular, 0, 0, 0, 1);
    Set4(pearl.emissive, 0.05f, 0.05f, 0.05f, 1);
    model.materials.push_back(pearl);
    return model;
}

std::vector<XpkEntry> ShowFixtures()
{
    return {
        {"models/double_cone.ms3d", BuildMs3d(DoubleCone())},
        {"models/torus.ms3d", BuildMs3d(Torus())},
        {"textures/checker.png", Checker()},
        {"images/gradient.png", Gradient()},
        {"images/rings.png", Rings()},
        {"images/glow.png", Glow()},
        {"images/star.png", Star()},
        {"models/knot.ms3d", BuildMs3d(TorusKnot())},
        {"images/logo.png", Logo()},
        {"images/sky.png", Sky()},
        {"images/sun.png", Sun()},
        {"images/grid.png", Grid()},
        {"images/halo.png", Halo()},
        {"images/plasma.png", Plasma()},
        {"images/sparkle.png", Sparkle()},
    };
}

} // namespace VqTools
