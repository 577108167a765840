#pragma once

#include "vq/script/Map.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace Vq {

// atof of a key value rounded to the nearest float. Beyond float's range the rounding is done
// here rather than by an undefined conversion: up to half-way between FLT_MAX and 2^128 the
// nearest float is FLT_MAX; from there on it is infinity (half-way itself goes to infinity, as
// ties go to the even neighbour). Both with the value's sign; NaN stays NaN.
inline float KeyNumber(const char* text)
{
    const double value = atof(text);
    const double halfway = 0x1.ffffffp127; // (2 - 2^-24) * 2^127
    if (value >= halfway)
        return HUGE_VALF;
    if (value <= -halfway)
        return -HUGE_VALF;
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

// One animated value of a key record: the node attribute it is read from and the field it
// lands in.
template <class Attrib>
struct KeyValue {
    const char* name;
    float Attrib::*field;
};

// The keys of one effect and where its animation stands. Attrib is the effect's key record:
// a `long time` followed by float values. The effect names its values in a table of KeyValue
// entries, read from the node maps and interpolated in table order.
//
// Per frame: Advance(t) moves the key pair on by at most one key and returns the fraction of
// t between the pair; Interpolate(f, table) or TakeNext(table) then fills the current record.
// Drawing needs two keys or more with increasing times, as the script interpreter guarantees.
template <class Attrib>
class Keyframes {
public:
    template <std::size_t N>
    using Table = KeyValue<Attrib>[N];

    // One key per node map, in order: time = atol of "time", every value of the table =
    // KeyNumber of its attribute. finish(node, key) completes or refuses (throws) each record
    // before it is appended.
    template <std::size_t N, class Finish>
    void Build(const std::vector<Map*>& nodes, const Table<N>& values, Finish finish)
    {
        m_Keys.reserve(nodes.size());
        for (Map* node : nodes) {
            Attrib key{};
            key.time = atol(node->Get("time"));
            for (const KeyValue<Attrib>& value : values)
                key.*value.field = KeyNumber(node->Get(value.name));
            finish(*node, key);
            m_Keys.push_back(key);
        }
    }

    template <std::size_t N>
    void Build(const std::vector<Map*>& nodes, const Table<N>& values)
    {
        Build(nodes, values, [](Map&, Attrib&) {});
    }

    // Back to the first pair of keys.
    void Reset() { m_Index = 1; }

    // Moves the pair on by one key when there are more than two, the pair is not the last one
    // and t lies past its next key; one step per call, however many keys t has passed. Returns
    // (t - prev.time) / (next.time - prev.time) in single precision, which exceeds 1 while the
    // pair lags behind t.
    float Advance(long t)
    {
        const std::size_t n = m_Keys.size();
        if (n > 2 && m_Index < n - 1 && t > m_Keys[m_Index].time)
            ++m_Index;
        const Attrib& prev = Prev();
        const Attrib& next = Next();
        return static_cast<float>(t - prev.time) / static_cast<float>(next.time - prev.time);
    }

    // current = prev + f * (next - prev) for every value of the table.
    template <std::size_t N>
    void Interpolate(float f, const Table<N>& values)
    {
        const Attrib& prev = Prev();
        const Attrib& next = Next();
        for (const KeyValue<Attrib>& value : values) {
            const float from = prev.*value.field;
            const float span = next.*value.field - from;
            m_Current.*value.field = from + f * span;
        }
    }

    // current = next for every value of the table.
    template <std::size_t N>
    void TakeNext(const Table<N>& values)
    {
        for (const KeyValue<Attrib>& value : values)
            m_Current.*value.field = Next().*value.field;
    }

    // Advance and Interpolate in one; returns the fraction.
    template <std::size_t N>
    float Animate(long t, const Table<N>& values)
    {
        const float f = Advance(t);
        Interpolate(f, values);
        return f;
    }

    const Attrib& Prev() const { return m_Keys[m_Index - 1]; }
    const Attrib& Next() const { return m_Keys[m_Index]; }
    const Attrib& Current() const { return m_Current; }
    unsigned int Index() const { return m_Index; }
    const std::vector<Attrib>& Keys() const { return m_Keys; }

private:
    std::vector<Attrib> m_Keys;
    Attrib m_Current{};
    unsigned int m_Index = 1;
};

// glPushMatrix, then the key's place: translate by (x, y, z), turn about x, then y, then z.
// The caller draws and pops.
void PlaceKey(float x, float y, float z, float xr, float yr, float zr);
void ScaleKey(float xs, float ys, float zs);

// Light 1's diffuse colour (r', g', b', 0) and the global ambient light (r', g', b', 1), with
// c' = (float)(light * 0.3 * c), the factor and the products formed in double precision. The
// caller has switched lighting and light 1 on; nothing here is undone.
void SetLight1Colour(float light, float r, float g, float b);

// The same from a key record's x, y, z, xr, yr, zr (and xs, ys, zs) or light, r, g, b.
template <class Attrib>
void PlaceKey(const Attrib& key)
{
    PlaceKey(key.x, key.y, key.z, key.xr, key.yr, key.zr);
}

template <class Attrib>
void PlaceScaledKey(const Attrib& key)
{
    PlaceKey(key.x, key.y, key.z, key.xr, key.yr, key.zr);
    ScaleKey(key.xs, key.ys, key.zs);
}

template <class Attrib>
void SetLight1Colour(const Attrib& key)
{
    SetLight1Colour(key.light, key.r, key.g, key.b);
}

// The key record of the lit effects (model, multicube, spike ball): place, size, turn, the
// colour of light 1 and its brightness.
struct LitKey {
    long time;
    float x, y, z, xs, ys, zs, xr, yr, zr, r, g, b, light;
};

// The animated values of a key record built on LitKey.
template <class Attrib>
inline const KeyValue<Attrib> kLitValues[13] = {
    {"x", &Attrib::x},   {"y", &Attrib::y},   {"z", &Attrib::z},   {"xs", &Attrib::xs},
    {"ys", &Attrib::ys}, {"zs", &Attrib::zs}, {"xr", &Attrib::xr}, {"yr", &Attrib::yr},
    {"zr", &Attrib::zr}, {"r", &Attrib::r},   {"g", &Attrib::g},   {"b", &Attrib::b},
    {"light", &Attrib::light},
};

// Declares LitKey's node attributes: "time" required; sizes, colour and brightness 1; places
// and turns 0.
void DeclareLitKey(Map* nodeAttr);

} // namespace Vq
