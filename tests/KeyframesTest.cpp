/*
 * Checks how keyed animation picks a pair of keys, interpolates between them and reads its numbers
 * from text, and how a key sets light and placement in OpenGL. The interpolation tests build node
 * maps, let Build turn them into keys, call Reset, then pass frame times to Animate and read
 * Current. The chosen pair carries over from frame to frame, so the order of calls matters. The
 * last two tests read results back from GL state and need a live window.
 */
#include "vq/effects/Keyframes.h"

#include "vq/Exception.h"
#include "support/GLWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <iomanip>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Key {
    long time;
    float x;
    float y;
};

// Pairs an attribute name with the member it fills. time is left out: Build reads it separately,
// and interpolation leaves it alone.
const Vq::KeyValue<Key> kValues[] = {{"x", &Key::x}, {"y", &Key::y}};
const Vq::KeyValue<Key> kOnlyX[] = {{"x", &Key::x}};

using NodeList = std::vector<std::vector<std::pair<const char*, std::string>>>;

// Node maps as the script leaves them: every declared name present.
struct Nodes {
    // Each map has its own heap allocation, so the raw pointers in maps stay valid while this
    // vector grows. They die with the object, which must outlive the Build call that reads them.
    std::vector<std::unique_ptr<Vq::Map>> owned;
    std::vector<Vq::Map*> maps;

    explicit Nodes(const NodeList& nodes)
    {
        for (const auto& node : nodes) {
            owned.push_back(std::make_unique<Vq::Map>());
            for (const auto& attribute : node)
                owned.back()->Insert(attribute.first, attribute.second.c_str());
            maps.push_back(owned.back().get());
        }
    }
};

// Passes the numbers through text so that they go through Build's own parsing. xs needs at least
// as many entries as times. std::to_string writes six decimals, so 0.1f comes back unchanged but
// finer values would be rounded.
Vq::Keyframes<Key> Build(const std::vector<long>& times, const std::vector<float>& xs)
{
    NodeList nodes;
    for (std::size_t i = 0; i < times.size(); ++i)
        nodes.push_back({{"time", std::to_string(times[i])}, {"x", std::to_string(xs[i])},
                         {"y", "0"}});
    Nodes maps(nodes);
    Vq::Keyframes<Key> keys;
    keys.Build(maps.maps, kValues);
    return keys;
}

// index is the later key of the current pair, so it starts at 1. fraction exceeds 1 when t lies
// beyond that key.
struct Frame {
    long t;
    unsigned int index;
    float fraction;
    float x;
};

struct Case {
    const char* name;
    std::vector<long> times;
    std::vector<float> xs;
    std::vector<Frame> frames;
};

// The pair moves on only when t is past its later key, and by one key a frame. With keys at 0, 10,
// 20 and 30, a first frame at 25 moves index from 1 to 2: (25 - 10) / 10 = 1.5 and x = 10 + 1.5 *
// 10 = 25. The frame at 26 reaches index 3: 0.6 and 20 + 0.6 * (0 - 20) = 8. A frame exactly on
// the later key keeps the pair, with fraction 1.
TEST(Keyframes, AdvanceAtMostOneKeyPerFrameAndInterpolate)
{
    const Case cases[] = {
        {"two keys", {0, 1000}, {0, 10},
         {{0, 1, 0.0f, 0}, {250, 1, 0.25f, 2.5f}, {1000, 1, 1.0f, 10}}},
        {"three keys, a frame on the middle key", {0, 100, 200}, {0, 10, 20},
         {{0, 1, 0.0f, 0}, {100, 1, 1.0f, 10}, {150, 2, 0.5f, 15}, {200, 2, 1.0f, 20}}},
        {"the frame right after the middle key", {0, 100, 200}, {0, 10, 20},
         {{100, 1, 1.0f, 10}, {101, 2, 0.01f, 10.1f}}},
        {"catching up, one key a frame", {0, 10, 20, 30}, {0, 10, 20, 0},
         {{0, 1, 0.0f, 0}, {25, 2, 1.5f, 25}, {26, 3, 0.6f, 8}, {30, 3, 1.0f, 0}}},
        {"a first frame past the second key", {0, 100, 200, 300}, {0, 100, 200, 300},
         {{250, 2, 1.5f, 250}, {251, 3, 0.51f, 251}}},
        {"the last pair stays", {0, 100, 200}, {5, 6, 7},
         {{150, 2, 0.5f, 6.5f}, {200, 2, 1.0f, 7}}},
        {"two keys never move, whatever t", {500, 2000}, {-4, 4},
         {{500, 1, 0.0f, -4}, {2000, 1, 1.0f, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vq::Keyframes<Key> keys = Build(c.times, c.xs);
        keys.Reset();
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE("t = " + std::to_string(frame.t));
            const float f = keys.Animate(frame.t, kValues);
            EXPECT_EQ(frame.index, keys.Index());
            EXPECT_FLOAT_EQ(frame.fraction, f);
            EXPECT_FLOAT_EQ(frame.x, keys.Current().x);
        }
    }
}

TEST(Keyframes, InterpolationEndsExactlyOnTheKeys)
{
    // prev + f * (next - prev) in single precision: f = 0 and f = 1 give the keys' own values.
    Vq::Keyframes<Key> keys = Build({0, 3}, {0.1f, 0.7f});
    keys.Reset();
    keys.Animate(0, kValues);
    // Compared exactly, since EXPECT_FLOAT_EQ would accept a result a few units off in the last
    // place.
    EXPECT_EQ(0.1f, keys.Current().x);
    keys.Animate(3, kValues);
    EXPECT_EQ(0.7f, keys.Current().x);
}

TEST(Keyframes, ResetReturnsToTheFirstPair)
{
    Vq::Keyframes<Key> keys = Build({0, 10, 20, 30}, {0, 1, 2, 3});
    keys.Reset();
    // Two calls are needed to get from index 1 to 3, as each moves one key at most: 11 is past the
    // key at 10, 21 past the one at 20.
    keys.Advance(11);
    keys.Advance(21);
    ASSERT_EQ(3u, keys.Index());
    keys.Reset();
    EXPECT_EQ(1u, keys.Index());
    // On the pair left behind, 20 to 30, the fraction would be -1.5 instead.
    EXPECT_FLOAT_EQ(0.5f, keys.Animate(5, kValues));
    EXPECT_FLOAT_EQ(0.5f, keys.Current().x);
}

TEST(Keyframes, OnlyTheTableIsWritten)
{
    Vq::Keyframes<Key> keys = Build({0, 10}, {0, 10});
    keys.Reset();
    keys.Animate(5, kOnlyX);
    EXPECT_FLOAT_EQ(5, keys.Current().x);
    EXPECT_EQ(0, keys.Current().y);
    // The keys' times are 0 and 10, so this would read 5 if Animate wrote members outside the
    // table.
    EXPECT_EQ(0, keys.Current().time);
    keys.TakeNext(kOnlyX);
    EXPECT_EQ(10, keys.Current().x);
}

TEST(Keyframes, NumbersAreReadLikeTheCLibraryDoes)
{
    struct Text {
        const char* text;
        long time;
        float value;
    };
    // Each text is read as a whole number for time and as a float for x. Reading stops at the
    // first character that does not fit, so 2.5e1 gives 2 and 25. Text with no number in front
    // gives 0.
    const Text texts[] = {
        {"12", 12, 12},      {"12.7", 12, 12.7f}, {"abc", 0, 0},       {"", 0, 0},
        {"  7x", 7, 7},      {"-3", -3, -3},      {"2.5e1", 2, 25},    {"0.1", 0, 0.1f},
        {"+4", 4, 4},        {"1e40", 1, HUGE_VALF}, {"-1e40", -1, -HUGE_VALF},
    };
    for (const Text& text : texts) {
        SCOPED_TRACE(text.text);
        Nodes nodes(NodeList{{{"time", text.text}, {"x", text.text}, {"y", "0"}}});
        Vq::Keyframes<Key> keys;
        keys.Build(nodes.maps, kValues);
        ASSERT_EQ(1u, keys.Keys().size());
        EXPECT_EQ(text.time, keys.Keys()[0].time);
        EXPECT_EQ(text.value, keys.Keys()[0].x);
    }
}

TEST(Keyframes, NumbersBeyondFloatRoundToFloatMaxUpToHalfWayToTheNextPowerOfTwo)
{
    // FLT_MAX is (2 - 2^-23) * 2^127; half-way to 2^128 lies (2 - 2^-24) * 2^127, which goes
    // to infinity with ties to even.
    struct Text {
        const char* text;
        float value;
    };
    const float inf = HUGE_VALF;
    // 1e40 fits a double and overflows only as a float, while 1e400 is too large for both. At the
    // other end 1e-50 is below the smallest float and becomes 0.
    const Text texts[] = {
        {"3.4028234663852886e38", FLT_MAX},
        {"3.4028235e38", FLT_MAX},
        {"3.4028235677973362e38", FLT_MAX},  // the double just below half-way
        {"340282356779733661637539395458142568448", inf},  // half-way itself
        {"3.402823567797337e38", inf},  // the double just above
        {"1e40", inf},
        {"1e400", inf},
        {"inf", inf},
        {"-3.4028234663852886e38", -FLT_MAX},
        {"-3.4028235e38", -FLT_MAX},
        {"-3.4028235677973362e38", -FLT_MAX},
        {"-340282356779733661637539395458142568448", -inf},
        {"-3.402823567797337e38", -inf},
        {"-1e400", -inf},
        {"-inf", -inf},
        {"3.4028233e38", 3.4028233e38f},
        {"1e-50", 0},
    };
    for (const Text& text : texts) {
        SCOPED_TRACE(text.text);
        EXPECT_EQ(text.value, Vq::KeyNumber(text.text));
    }
    // NaN is unequal even to itself, so these texts cannot join the table above.
    for (const char* nan : {"nan", "-nan", "NAN(1)"}) {
        SCOPED_TRACE(nan);
        EXPECT_TRUE(std::isnan(Vq::KeyNumber(nan)));
    }
}

TEST(Keyframes, TheProductIsRoundedBeforeTheSum)
{
    // f = 1/3 rounds up: f * 3 is 1 + 2^-25 exactly, 1 in single precision, and -1 + 1 is 0.
    // Fused into one multiply-add the sum would keep the 2^-25.
    Vq::Keyframes<Key> keys = Build({0, 3}, {-1, 2});
    keys.Reset();
    const float f = keys.Animate(1, kValues);
    ASSERT_EQ(1.0f / 3.0f, f);
    EXPECT_EQ(0.0f, keys.Current().x);
}

// Build fills the table's members before it calls the function, so y ends as 4 + 100 = 104. An
// exception passes through to the caller: the refused key is dropped and the two before it stay.
TEST(Keyframes, BuildKeepsNodeOrderAndLetsTheEffectFinishOrRefuse)
{
    Nodes nodes(NodeList{{{"time", "0"}, {"x", "1"}, {"y", "2"}, {"tag", "a"}},
                 {{"time", "40"}, {"x", "3"}, {"y", "4"}, {"tag", "b"}},
                 {{"time", "90"}, {"x", "5"}, {"y", "6"}, {"tag", "bad"}}});
    Vq::Keyframes<Key> keys;
    std::vector<std::string> seen;
    EXPECT_THROW(keys.Build(nodes.maps, kValues,
                            [&](Vq::Map& node, Key& key) {
                                seen.push_back(node.Get("tag"));
                                key.y += 100;
                                if (seen.back() == "bad")
                                    throw Vq::Exception("[Test]", "refused");
                            }),
                 Vq::Exception);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "bad"}), seen);
    ASSERT_EQ(2u, keys.Keys().size());
    EXPECT_EQ(40, keys.Keys()[1].time);
    EXPECT_EQ(3, keys.Keys()[1].x);
    EXPECT_EQ(104, keys.Keys()[1].y);
}

struct LitKey {
    long time;
    float x, y, z, xs, ys, zs, xr, yr, zr, r, g, b, light;
};

// One call gives GL_LIGHT1's diffuse colour and the light model's ambient colour the same three
// components; only alpha differs, 0 and 1. Half light gives 0.5 * 0.3 * 1 = 0.15 for red.
TEST(Keyframes, Light1ColourStaysSet)
{
    VqTest::GLWindow window;
    // Each colour is light x 0.3 x the component, the product formed in double precision and
    // rounded once, read back exactly; each row overwrites the one before.
    const struct {
        const char* name;
        bool fromKey; // through a key record, or the four-value form
        float light, r, g, b;
        float diffuse[3];
    } cases[] = {
        {"half light", true, 0.5f, 1, 0.5f, 0, {static_cast<float>(0.15), static_cast<float>(0.075), 0}},
        // light 0 darkens both, whatever the colour.
        {"no light", false, 0, 1, 1, 1, {0, 0, 0}},
        // A factor light x 0.3 rounded to single precision, or a product of floats, ends one
        // step higher on each component: 0.216000006, 0.0960000083, 0.0240000021.
        {"double products", true, 0.8f, 0.9f, 0.4f, 0.1f, {0.215999991f, 0.0960000008f, 0.0240000002f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LitKey key{};
        key.light = c.light;
        key.r = c.r;
        key.g = c.g;
        key.b = c.b;
        if (c.fromKey)
            Vq::SetLight1Colour(key);
        else
            Vq::SetLight1Colour(c.light, c.r, c.g, c.b);

        float diffuse[4], ambient[4];
        glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        for (int i = 0; i < 3; ++i) {
            // Nine significant digits tell any two floats apart, so a miss by one step shows in
            // the message.
            EXPECT_EQ(c.diffuse[i], diffuse[i]) << std::setprecision(9) << "diffuse " << i << ": " << diffuse[i];
            EXPECT_EQ(c.diffuse[i], ambient[i]) << std::setprecision(9) << "ambient " << i << ": " << ambient[i];
        }
        EXPECT_EQ(0, diffuse[3]);
        EXPECT_EQ(1, ambient[3]);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Where the modelview matrix takes the point p.
std::vector<float> Apply(const float p[3])
{
    // OpenGL stores matrices by column: row r of column c is m[4 * c + r], and the translation
    // starts at m[12]. The bottom row is ignored, which holds for moves, turns and scales.
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    std::vector<float> out(3);
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    return out;
}

TEST(Keyframes, PlacementScalesThenTurnsAboutZYXThenMoves)
{
    VqTest::GLWindow window;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -10); // a camera before it
    GLint depth = 0, placed = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);

    LitKey key{};
    key.x = 1, key.y = 2, key.z = 3;
    key.xs = key.ys = key.zs = 2;
    key.xr = 90, key.yr = 90;
    Vq::PlaceScaledKey(key);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &placed);
    // The placement pushes one matrix and leaves the pop to its caller.
    EXPECT_EQ(depth + 1, placed);

    // (1, 0, 0) scaled to (2, 0, 0), turned about y to (0, 0, -2), about x to (0, 2, 0).
    const float p[3] = {1, 0, 0};
    const std::vector<float> q = Apply(p);
    // The move takes (0, 2, 0) to (1, 4, 3) and the camera takes z to -7. Turning about x before y
    // would end at (1, 2, -9).
    EXPECT_NEAR(1, q[0], 1e-5);
    EXPECT_NEAR(4, q[1], 1e-5);
    EXPECT_NEAR(-7, q[2], 1e-5);

    // Drops the first placement, back to the camera. The push after it and PlaceKey's own match
    // the two pops at the end.
    glPopMatrix();
    glPushMatrix();
    key.xr = key.yr = 0;
    key.zr = 90;
    // The scale members still hold 2 but must not count: (1, 0, 0) turns about z to (0, 1, 0) and
    // moves to y = 3, where scaling would give 4.
    Vq::PlaceKey(key); // no scale
    const std::vector<float> r = Apply(p);
    EXPECT_NEAR(1, r[0], 1e-5);
    EXPECT_NEAR(3, r[1], 1e-5);
    EXPECT_NEAR(-7, r[2], 1e-5);
    glPopMatrix();
    glPopMatrix();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

} // namespace
