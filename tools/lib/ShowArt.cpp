/*
 * Draws seven pictures pixel by pixel in floating point and returns each as the bytes of a PNG
 * file. Each public function makes a Canvas, works out a 0-255 colour and a 0-1 alpha for each
 * pixel from its centre or from samples inside it, and ends in Canvas::Png, which rounds to bytes
 * and hands them to BuildRgbaPng. Logo alone works from outlines: Letter gives polygons, Coverage
 * turns them into alpha and Blur spreads that into a halo. No mutable state is shared and even the
 * stars come from a hash of the position, so the functions can run in any order and repeat their
 * results.
 */
#include "tools/lib/ShowArt.h"

#include "tools/lib/PngWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace VqTools {

namespace {

constexpr float kPi = 3.14159265358979f;

using Colour = std::array<float, 3>;

struct Point {
    float x, y;
};
using Polygon = std::vector<Point>;

// A NaN comes out as 0, because std::max keeps its first argument when the comparison fails.
float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// The edges may also be given in descending order, which turns the step into a fall:
// Smoothstep(128, 118, d) is 1 up to d = 118, 0.5 at 123 and 0 from 128 on. They must differ, or
// the division is by zero.
float Smoothstep(float edge0, float edge1, float v)
{
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Clamping comes first because converting a float outside the range of unsigned char is undefined.
// The added 0.5 rounds to the nearest value, so 0.5 gives 128.
unsigned char Byte(float v)
{
    return static_cast<unsigned char>(Clamp01(v) * 255.0f + 0.5f);
}

Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// A colour ramp: stops of (position, colour) in ascending position, 0-255 components.
Colour Ramp(const std::vector<std::pair<float, Colour>>& stops, float v)
{
    // There must be at least one stop. Values before the first stop take its colour, as values
    // past the last one take the last colour below.
    if (v <= stops.front().first)
        return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (v <= stops[i].first) {
            // The divisor cannot be 0 while the stops ascend: of two stops at one position the
            // earlier has already caught v. In the ramp of Sky, v = 0.69 lies between 0.68 and
            // 0.70, so t is 0.5.
            const float t = (v - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
            return Mix(stops[i - 1].second, stops[i].second, t);
        }
    return stops.back().second;
}

// A picture being drawn: width x height pixels of RGB 0-1 and alpha 0-1, the top row first.
struct Canvas {
    unsigned width, height;
    std::vector<float> rgba;
    Canvas(unsigned w, unsigned h) : width(w), height(h), rgba(4 * w * h, 0.0f) {}
    // There is no bounds check, so x and y must lie below width and height.
    float* At(unsigned x, unsigned y) { return &rgba[4 * (static_cast<size_t>(y) * width + x)]; }
    // The colour is stored as it is, not multiplied by alpha, so callers that blend layers must
    // divide by the resulting alpha first.
    void Set(unsigned x, unsigned y, const Colour& rgb255, float alpha)
    {
        float* p = At(x, y);
        for (int k = 0; k < 3; ++k)
            p[k] = rgb255[k] / 255.0f;
        p[3] = alpha;
    }
    std::string Png() const
    {
        std::vector<unsigned char> bytes(rgba.size());
        // Sky and Plasma set alpha 1 throughout, so every alpha byte becomes 255 and BuildRgbaPng
        // writes them as RGB.
        std::transform(rgba.begin(), rgba.end(), bytes.begin(), Byte);
        return BuildRgbaPng(width, height, bytes);
    }
};

// Even-odd inside test of one polygon.
bool Inside(const Polygon& polygon, float x, float y)
{
    bool inside = false;
    // j trails i by one vertex and starts at the last, so the edge that closes the polygon is
    // tested too.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // Each edge that crosses the sample's height to the right of it flips the result.
        // Comparing with > at both ends counts a shared vertex once and skips horizontal edges,
        // which also keeps the divisor from being 0.
        if ((a.y > y) != (b.y > y) && x < b.x + (y - b.y) * (a.x - b.x) / (a.y - b.y))
            inside = !inside;
    }
    return inside;
}

// The share of each pixel that the union of the polygons covers, from 4 x 4 samples; the
// polygons are in pixels with y upwards from the bottom edge. Only the polygons whose bounds
// reach a pixel are tested for its samples.
std::vector<float> Coverage(unsigned width, unsigned height, const std::vector<Polygon>& shapes)
{
    struct Bounds {
        float x0, y0, x1, y1;
    };
    std::vector<Bounds> bounds;
    for (const Polygon& shape : shapes) {
        // The box grows from the first vertex, so a polygon must not be empty.
        Bounds b = {shape[0].x, shape[0].y, shape[0].x, shape[0].y};
        for (const Point& p : shape)
            b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
        bounds.push_back(b);
    }
    std::vector<float> cover(static_cast<size_t>(width) * height);
    std::vector<const Polygon*> near;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            // Rows count downwards but polygon y runs upwards: in an image 128 high, row 0 spans y
            // from 127 to 128.
            const float left = static_cast<float>(x), bottom = static_cast<float>(height - 1 - y);
            near.clear();
            // This only narrows the candidates. The comparisons are inclusive, so a shape that
            // merely touches the pixel is kept and Inside decides.
            for (size_t i = 0; i < shapes.size(); ++i)
                if (bounds[i].x0 <= left + 1 && left <= bounds[i].x1 && bounds[i].y0 <= bottom + 1 &&
                    bottom <= bounds[i].y1)
                    near.push_back(&shapes[i]);
            if (near.empty())
                continue;
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the middles of a 4 x 4 division, 0.125, 0.375, 0.625 and
                    // 0.875 of a pixel from the left and top edges.
                    const float px = left + (sx + 0.5f) / 4, py = bottom + 1 - (sy + 0.5f) / 4;
                    // A sample counts once however many shapes hold it, so the overlapping parts
                    // of a letter do not add up. Eight hits give a coverage of 0.5.
                    hits += std::any_of(near.begin(), near.end(),
                                        [&](const Polygon* s) { return Inside(*s, px, py); });
                }
            cover[static_cast<size_t>(y) * width + x] = hits / 16.0f;
        }
    return cover;
}

// A box blur of the given radius along rows, then along columns; edges count as empty.
std::vector<float> Blur(const std::vector<float>& in, unsigned width, unsigned height, int radius)
{
    std::vector<float> rows(in.size()), out(in.size());
    // The divisor is the full window even where it hangs over the edge, which is what makes the
    // outside count as empty. Radius 5 averages 11 pixels.
    const float scale = 1.0f / (2 * radius + 1);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            float sum = 0;
            for (int d = -radius; d <= radius; ++d) {
                // Signed arithmetic is needed here, since x + d falls below 0 near the left edge.
                const int sx = static_cast<int>(x) + d;
                if (sx >= 0 && sx < static_cast<int>(width))
                    sum += in[static_cast<size_t>(y) * width + sx];
            }
            rows[static_cast<size_t>(y) * width + x] = sum * scale;
        }
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            // This pass reads the result of the row pass, so the two together average a square
            // window at the cost of two short sums per pixel.
            float sum = 0;
            for (int d = -radius; d <= radius; ++d) {
                const int sy = static_cast<int>(y) + d;
                if (sy >= 0 && sy < static_cast<int>(height))
                    sum += rows[static_cast<size_t>(sy) * width + x];
            }
            out[static_cast<size_t>(y) * width + x] = sum * scale;
        }
    return out;
}

// A reproducible hash of a pixel position, from 0 to 1.
float Hash(unsigned x, unsigned y)
{
    // The products wrap modulo 2^32, which is well defined for unsigned numbers; signed ones would
    // overflow.
    uint32_t h = x * 73856093u ^ y * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 24 bits are kept because a float holds them exactly; dividing by 2^24 - 1 makes both
    // 0 and 1 reachable.
    return (h & 0xFFFFFF) / 16777215.0f;
}

// The letters of FENNIX on a unit of height 1: stroke width, letter width, and each letter's
// polygons from its own left edge, y upwards from the baseline.
constexpr float kStroke = 0.24f;
constexpr float kWide = 0.74f;
constexpr float kGap = 0.16f;
constexpr float kSlant = 0.2f;

// Corners go round the outline in order, as Inside joins neighbours in the list. The direction
// does not matter to an even-odd test.
Polygon Box(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A stroke from the top left to the bottom right of a letter, or mirrored.
Polygon Diagonal(bool mirrored)
{
    // The horizontal width of the slanting stroke, 0.24 * 1.25 = 0.3.
    const float d = kStroke * 1.25f;
    if (!mirrored)
        return {{0, 1}, {d, 1}, {kWide, 0}, {kWide - d, 0}};
    return {{kWide - d, 1}, {kWide, 1}, {d, 0}, {0, 0}};
}

std::vector<Polygon> Letter(char c)
{
    const float w = kStroke, l = kWide;
    const Polygon stem = Box(0, 0, w, 1), top = Box(0, 1 - w, l, 1);
    const Polygon middle = Box(0, 0.42f, 0.82f * l, 0.42f + 0.85f * w);
    switch (c) {
    case 'F':
        return {stem, top, middle};
    case 'E':
        return {stem, top, middle, Box(0, 0, l, w)};
    case 'N':
        return {stem, Box(l - w, 0, l, 1), Diagonal(false)};
    case 'I':
        return {stem};
    default:
        return {Diagonal(false), Diagonal(true)};
    }
}

} // namespace

std::string Logo()
{
    const unsigned width = 512, height = 128;
    const float unit = 88.0f, bottom = 20.0f;
    const char* const word = "FENNIX";
    // The word's width in letter heights: five wide letters (3.7), the I (0.24), five gaps (0.8)
    // and the overhang of the slant (0.2) make 4.94. At 88 pixels a unit that is 434.72, which
    // leaves a margin of 38.64 on each side.
    float span = 0;
    for (const char* c = word; *c; ++c)
        span += (*c == 'I' ? kStroke : kWide) + (c[1] ? kGap : 0);
    span += kSlant;
    // Every letter placed in pixels, slanted forwards by kSlant of its height.
    std::vector<Polygon> shapes;
    float left = (width - span * unit) / 2;
    for (const char* c = word; *c; ++c) {
        // Each polygon is a copy, so its points can be moved in place.
        for (Polygon polygon : Letter(*c)) {
            for (Point& p : polygon)
                p = {left + (p.x + kSlant * p.y) * unit, bottom + p.y * unit};
            shapes.push_back(polygon);
        }
        left += ((*c == 'I' ? kStroke : kWide) + kGap) * unit;
    }
    const std::vector<float> cover = Coverage(width, height, shapes);
    // Blurring twice gives a smoother falloff than one box and reaches 10 pixels from the letters.
    // The 20 pixels free above and below them keep the halo from being cut off.
    const std::vector<float> halo = Blur(Blur(cover, width, height, 5), width, height, 5);

    Canvas canvas(width, height);
    const Colour glow = {255, 110, 30};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // Chrome: white sky fading to blue down to a horizon line, orange rising below.
            const float v = (height - y - 0.5f - bottom) / unit;
            const Colour fill = v > 0.52f ? Mix({90, 140, 255}, {255, 255, 255}, Clamp01((v - 0.52f) / 0.48f))
                                          : Mix({255, 90, 10}, {255, 230, 140}, Clamp01((0.52f - v) / 0.52f));
            const float a = cover[i];
            const float h = Clamp01(1.3f * halo[i]) * 0.6f;
            // The letter laid over the halo: the halo shows only through the part the letter
            // leaves open. With a = 0.5 and h = 0.6 alpha is 0.8.
            const float alpha = a + h * (1 - a);
            Colour rgb = glow;
            // Dividing by alpha takes the weighting back out of the colour. A fully transparent
            // pixel keeps the glow colour, which avoids 0 / 0.
            if (alpha > 0)
                for (int k = 0; k < 3; ++k)
                    rgb[k] = (fill[k] * a + glow[k] * h * (1 - a)) / alpha;
            canvas.Set(x, y, rgb, alpha);
        }
    return canvas.Png();
}

std::string Sky()
{
    const unsigned size = 256;
    // The stops from 0.68 to 0.72 lie close together to draw the horizon as a bright band about 10
    // rows high.
    const std::vector<std::pair<float, Colour>> ramp = {
        {0.0f, {3, 3, 18}},       {0.35f, {22, 10, 58}},   {0.58f, {110, 28, 108}},
        {0.68f, {240, 110, 80}},  {0.70f, {255, 175, 110}}, {0.72f, {200, 70, 90}},
        {0.82f, {60, 12, 60}},    {1.0f, {12, 4, 24}},
    };
    Canvas canvas(size, size);
    for (unsigned y = 0; y < size; ++y) {
        const float v = (y + 0.5f) / size;
        for (unsigned x = 0; x < size; ++x) {
            Colour c = Ramp(ramp, v);
            // Faint stars, thinning out towards the horizon.
            const float star = Hash(x, y);
            if (v < 0.55f && star > 0.985f) {
                // The hash above the threshold is stretched to 0-1 and dimmed with depth, reaching
                // 0 exactly where the condition stops the stars, so no edge shows. A hash of
                // 0.9925 at v = 0.275 gives 0.5 * 0.5 = 0.25.
                const float bright = (star - 0.985f) / 0.015f * (1 - v / 0.55f);
                c = Mix(c, {255, 255, 255}, bright);
            }
            canvas.Set(x, y, c, 1);
        }
    }
    return canvas.Png();
}

std::string Sun()
{
    const unsigned size = 256;
    const float centre = 128, radius = 100;
    Canvas canvas(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            // The disc's share of the pixel from 4 x 4 samples, the bands cut from its lower half.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float px = x + (sx + 0.5f) / 4 - centre, py = y + (sy + 0.5f) / 4 - centre;
                    if (px * px + py * py > radius * radius)
                        continue;
                    const float down = py / radius;
                    if (down > 0.05f) {
                        // A band starts at every 20 pixels below the centre and is 2 + 9 * down
                        // high. At py = 42 the gap is 5.78 and the remainder 2, so the sample is
                        // cut; at py = 50 the remainder 10 exceeds 6.5 and it stays. The test on
                        // down keeps a band from starting at the centre itself.
                        const float period = radius / 5;
                        const float gap = 2 + 9 * down;
                        if (std::fmod(py, period) < gap)
                            continue;
                    }
                    ++hits;
                }
            const float disc = hits / 16.0f;
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            // Outside the disc the glow decays with distance; inside it is a constant 0.3, which
            // is what shows through the cut bands.
            const float glow = d > radius ? 0.45f * std::exp(-(d - radius) / 10.0f) : 0.3f;
            const float t = Clamp01((y + 0.5f - (centre - radius)) / (2 * radius));
            const Colour fill = Ramp({{0.0f, {255, 245, 110}}, {0.5f, {255, 150, 60}}, {1.0f, {255, 30, 150}}}, t);
            const Colour halo = {255, 80, 140};
            const float alpha = disc + glow * (1 - disc);
            Colour rgb = halo;
            if (alpha > 0)
                for (int k = 0; k < 3; ++k)
                    rgb[k] = (fill[k] * disc + halo[k] * glow * (1 - disc)) / alpha;
            // The fade brings alpha to 0 at 128 pixels, where the image ends. Without it the glow
            // would still be about 0.027 there and show a hard edge.
            canvas.Set(x, y, rgb, alpha * Smoothstep(128, 118, d));
        }
    return canvas.Png();
}

std::string Grid()
{
    const unsigned size = 256, cell = 16;
    Canvas canvas(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            // Distance in pixels to the nearest line through a cell's middle.
            const auto distance = [&](unsigned p) {
                // Lines run through the middles of cells, between pixels 7 and 8 of each 16, so
                // both of these are 0.5 away and no line falls on the image's border.
                const float offset = std::fmod(p + 0.5f, static_cast<float>(cell)) - cell / 2.0f;
                return std::fabs(offset);
            };
            const float d = std::min(distance(x), distance(y));
            // A narrow bright core; the next line adds a wider, weaker glow and caps the sum at 1.
            const float core = std::exp(-d * d / 0.8f);
            const float line = std::min(1.0f, core + 0.4f * std::exp(-d / 2.2f));
            // Far (the top) fades out; the lines reach further than the ground.
            const float far = 1 - (y + 0.5f) / size;
            const float ground = Smoothstep(0.95f, 0.45f, far);
            const float reach = Smoothstep(1.0f, 0.6f, far);
            const Colour base = {18, 0, 34};
            const Colour neon = Mix({255, 50, 190}, {255, 220, 255}, core * 0.7f);
            const float alpha = std::max(ground, line * reach);
            // The share of neon in the colour cannot exceed 1, as alpha is at least line * reach.
            // With ground 0.5 and line * reach 0.25 the pixel is half neon at alpha 0.5.
            const Colour rgb = Mix(base, neon, alpha > 0 ? line * reach / alpha : 0);
            canvas.Set(x, y, rgb, alpha);
        }
    return canvas.Png();
}

std::string Halo()
{
    const unsigned size = 256;
    // Each ring: radius and half width as shares of the image's half size, its number of arcs
    // and the share of each arc's span that is drawn.
    struct Ring {
        float radius, half;
        int arcs;
        float duty;
    };
    const Ring rings[] = {{0.30f, 0.020f, 3, 0.7f}, {0.45f, 0.012f, 12, 0.5f}, {0.58f, 0.030f, 2, 0.8f},
                          {0.72f, 0.010f, 36, 0.6f}, {0.86f, 0.018f, 5, 0.55f}};
    Canvas canvas(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            // Maps pixel centres to -1 to 1, so a radius of 1 touches the sides of the image.
            const float fx = (x + 0.5f) / 128 - 1, fy = (y + 0.5f) / 128 - 1;
            const float r = std::hypot(fx, fy);
            const float turn = (std::atan2(fy, fx) + kPi) / (2 * kPi);
            float ink = 0, glow = 0;
            for (const Ring& ring : rings) {
                // The position within the current arc's span: with 3 arcs, turn 0.5 gives 1.5 and
                // so phase 0.5, which is drawn when duty is 0.7.
                const float phase = std::fmod(turn * ring.arcs, 1.0f);
                // Soft arc ends, about a pixel wide at the ring's radius.
                const float edge = ring.arcs / (2 * kPi * ring.radius * 128);
                const float along = Smoothstep(0, edge, phase) * Smoothstep(ring.duty, ring.duty - edge, phase);
                // The soft border runs 0.006 to either side of the half width, so a ring's half
                // must be above 0.006 for its middle to reach full ink.
                const float across = Smoothstep(ring.half + 0.006f, ring.half - 0.006f, std::fabs(r - ring.radius));
                ink = std::max(ink, along * across);
                // The largest value wins instead of the sum, so neighbouring rings do not brighten
                // each other. The factor along keeps the gaps between arcs free of glow.
                glow = std::max(glow, along * std::exp(-std::fabs(r - ring.radius) / 0.03f) * 0.35f);
            }
            const Colour colour = Ramp({{0.25f, {255, 60, 200}}, {0.6f, {170, 90, 255}}, {0.9f, {60, 220, 255}}}, r);
            const float alpha = Clamp01(ink + glow * (1 - ink)) * Smoothstep(1.0f, 0.94f, r);
            canvas.Set(x, y, Mix(colour, {255, 255, 255}, ink * 0.5f), alpha);
        }
    return canvas.Png();
}

std::string Plasma()
{
    const unsigned size = 128;
    Canvas canvas(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float v = std::sin(fx / 13.0f) + std::sin(fy / 9.0f) + std::sin((fx + fy) / 19.0f) +
                            std::sin(std::hypot(fx - 64, fy - 64) / 7.0f);
            // Four sines put v between -4 and 4, so the phase covers up to two full turns. The
            // channels lie a third of a turn apart: v = 1 gives red 255 and green and blue 63.75.
            const float phase = v * kPi / 2;
            canvas.Set(x, y,
                       {127.5f + 127.5f * std::sin(phase), 127.5f + 127.5f * std::sin(phase + 2 * kPi / 3),
                        127.5f + 127.5f * std::sin(phase + 4 * kPi / 3)},
                       1);
        }
    return canvas.Png();
}

std::string Sparkle()
{
    const unsigned size = 128;
    Canvas canvas(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            const float fx = (x + 0.5f) / 64 - 1, fy = (y + 0.5f) / 64 - 1;
            const float r2 = fx * fx + fy * fy;
            const float ax = std::fabs(fx), ay = std::fabs(fy);
            // The first term is the vertical ray, thin in x and fading to 0 at the top and bottom
            // edges; the second is the same turned sideways.
            const float rays = std::exp(-ax / 0.02f) * (1 - ay) * (1 - ay) +
                               std::exp(-ay / 0.02f) * (1 - ax) * (1 - ax);
            // Bright where |x| equals |y|, and gone at a radius of 1 / 1.6 = 0.625, so the
            // diagonals stay shorter than the main rays.
            const float diagonals = 0.35f * std::exp(-std::fabs(ax - ay) / 0.02f) * Clamp01(1 - 1.6f * std::sqrt(r2));
            const float core = std::exp(-r2 / 0.012f) + 0.3f * std::exp(-r2 / 0.08f);
            // The sum exceeds 1 near the centre and is clamped before the fade, which also clears
            // the corners beyond radius 1.
            const float alpha = Clamp01(rays + diagonals + core) * Smoothstep(1.0f, 0.8f, std::sqrt(r2));
            canvas.Set(x, y, {255, 255, 255}, alpha);
        }
    return canvas.Png();
}

} // namespace VqTools
