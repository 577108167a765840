/*
 * Checks Vq::HSpikeBall from its random numbers to its pixels. Init refuses keys whose state names
 * no rotation set and counts beyond a bound, CacheData draws the sets from rand() and reads the
 * spike model, and Draw turns the spikes between the sets its keys name. Ball runs Init while it
 * builds the effect, so bad attributes throw there. Tests that need known numbers call srand
 * before CacheData, and balls that share one Resources also share the bound on rotations.
 */
#include "vq/effects/HSpikeBall.h"

#include "vq/Exception.h"
#include "support/Effects.h"
#include "support/GLState.h"
#include "support/GLWindow.h"
#include "support/Resources.h"
#include "tools/lib/Fixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using VqTest::Attributes;
using VqTest::MakeEffect;
using VqTest::GetFloats;
using VqTest::Frame;
using VqTest::ProjectCentred;
using Rotation = Vq::HSpikeBall::Rotation;
using Set = std::vector<Rotation>;

std::map<std::string, std::string> SpikeFiles()
{
    return {{"models/double_cone.ms3d", VqTools::BuildMs3d(VqTools::DoubleCone())}};
}

// A ball with the given handler attributes and one key per (time, state).
std::unique_ptr<Vq::HSpikeBall> Ball(const Attributes& handler,
                                     const std::vector<std::pair<long, std::string>>& keys,
                                     const Attributes& more = {})
{
    std::vector<Attributes> nodes;
    for (const auto& key : keys) {
        Attributes node = {{"time", std::to_string(key.first)}, {"state", key.second}};
        node.insert(node.end(), more.begin(), more.end());
        nodes.push_back(node);
    }
    return MakeEffect<Vq::HSpikeBall>(handler, nodes);
}

// A generator value as the angle it stands for: 0 to 2^31 - 1 over 0 to 360 degrees.
float Angle(int value)
{
    // The cast to float rounds 2147483647 up to 2^31, so the highest value gives exactly 360 and
    // not just under it; 2^30 gives 180. The scale fits a rand() that runs up to 2^31 - 1.
    return static_cast<float>(value) / 2147483648.0f * 360.0f;
}

// Compares the angles exactly. The size check comes first and returns from this helper alone, so
// the loop does not read past a shorter set, while the calling test runs on.
void ExpectSame(const Set& expected, const Set& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].x, actual[i].x) << "spike " << i;
        EXPECT_EQ(expected[i].y, actual[i].y) << "spike " << i;
        EXPECT_EQ(expected[i].z, actual[i].z) << "spike " << i;
    }
}

// a + f * (b - a), every step rounded to float on its own.
float Lerp(float a, float b, float f)
{
    // volatile makes the product be stored as a float. Without it the compiler may fuse the
    // multiplication with the addition and round once, which can change the last bit and break the
    // exact comparison. f is not limited to 0 to 1: with f = 1.5, going from 100 to 200 gives 250.
    volatile float step = f * (b - a);
    return a + step;
}

// Each angle from set a to set b, as plain numbers.
Set Between(const Set& a, const Set& b, float f)
{
    Set result;
    for (std::size_t i = 0; i < a.size(); ++i)
        result.push_back({Lerp(a[i].x, b[i].x, f), Lerp(a[i].y, b[i].y, f), Lerp(a[i].z, b[i].z, f)});
    return result;
}

// Draws the expected angles from the seed the ball is going to use, then compares order and count.
// Four sticks and three states take 4 * 3 * 3 = 36 values. A negative count gives the same as 0.
TEST(SpikeBallSets, ThreeValuesPerSpikeAndSetFromTheGeneratorInSetSpikeAxisOrder)
{
    struct Case {
        const char* sticks;
        const char* states;
        int sets;
        int spikes;
    };
    const Case cases[] = {
        {"4", "3", 3, 4}, {"1", "1", 1, 1}, {nullptr, nullptr, 1, 32},
        // No spikes: empty sets, no values; no sets: no values, and the model all the same.
        // (A ball with spikes and no sets never gets here: Init refuses its keys.)
        {"0", "3", 3, 0}, {"-2", "2", 2, 0}, {"0", "0", 0, 0}, {"-3", "-1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sticks ? c.sticks : "default") + " sticks, " + (c.states ? c.states : "default") + " states");
        Attributes handler;
        if (c.sticks)
            handler = {{"sticks", c.sticks}, {"states", c.states}};
        auto ball = Ball(handler, {{0, "0"}, {1000, "0"}});
        // New for each case, so that the model has to be read again and the count of reads starts
        // over.
        VqTest::Resources resources(SpikeFiles());
        ball->SetResources(&resources.reader, &resources.textures, &resources.models);

        srand(4711);
        std::vector<Set> expected(c.sets);
        for (Set& set : expected)
            for (int i = 0; i < c.spikes; ++i) {
                const float x = Angle(rand());
                const float y = Angle(rand());
                const float z = Angle(rand());
                set.push_back({x, y, z});
            }
        // The value after the last one used. If the ball took one number more or fewer, the next
        // rand() after CacheData would return a different place in the sequence.
        const int following = rand();

        srand(4711);
        ball->CacheData();
        EXPECT_EQ(following, rand()) << "took another number of values";
        ASSERT_EQ(expected.size(), ball->GetRotationSets().size());
        for (std::size_t s = 0; s < expected.size(); ++s) {
            SCOPED_TRACE("set " + std::to_string(s));
            ExpectSame(expected[s], ball->GetRotationSets()[s]);
            for (const Rotation& r : ball->GetRotationSets()[s])
                for (const float angle : {r.x, r.y, r.z}) {
                    EXPECT_LE(0.0f, angle);
                    EXPECT_GE(360.0f, angle);
                }
        }
        // The spike model is read whether or not a set was drawn.
        EXPECT_EQ(1, resources.reader.Reads());
    }
}

// The second ball goes on in the sequence where the first one stopped, so its sets must differ,
// and starting over with the same seed must repeat the first ball's sets.
TEST(SpikeBallSets, TwoBallsOrTwoSeedsDrawDifferentSets)
{
    VqTest::Resources resources(SpikeFiles());
    auto first = Ball({{"sticks", "8"}, {"states", "2"}}, {{0, "0"}, {1000, "1"}});
    auto second = Ball({{"sticks", "8"}, {"states", "2"}}, {{0, "0"}, {1000, "1"}});
    auto again = Ball({{"sticks", "8"}, {"states", "2"}}, {{0, "0"}, {1000, "1"}});
    auto reseeded = Ball({{"sticks", "8"}, {"states", "2"}}, {{0, "0"}, {1000, "1"}});
    for (Vq::HSpikeBall* ball : {first.get(), second.get(), again.get(), reseeded.get()})
        ball->SetResources(&resources.reader, &resources.textures, &resources.models);

    srand(1);
    first->CacheData();
    second->CacheData();
    srand(1);
    again->CacheData();
    srand(2);
    reseeded->CacheData();

    // True when none of the 2 * 8 x angles match at the same place, which is stricter than the
    // sets not being equal.
    const auto differ = [](const Vq::HSpikeBall& a, const Vq::HSpikeBall& b) {
        int same = 0;
        for (std::size_t s = 0; s < 2; ++s)
            for (std::size_t i = 0; i < 8; ++i)
                same += a.GetRotationSets()[s][i].x == b.GetRotationSets()[s][i].x;
        return same == 0;
    };
    EXPECT_TRUE(differ(*first, *second)) << "the second ball repeats the first";
    EXPECT_TRUE(differ(*first, *reseeded)) << "another seed gives the same sets";
    for (std::size_t s = 0; s < 2; ++s)
        ExpectSame(first->GetRotationSets()[s], again->GetRotationSets()[s]);
}

// A state is cut to a whole number toward zero, and the result must lie from 0 to states - 1. With
// 3 states, 2.999 names set 2 and -0.99 names set 0, but 3 and -1 name none. Text that is no
// number counts as 0, so "two" is accepted.
TEST(SpikeBallInit, AStateThatNamesNoRotationSetIsRefused)
{
    struct Case {
        const char* sticks;
        const char* states;
        const char* first;
        const char* last;
        const char* refused;  // the state text quoted in the message, or null when accepted
    };
    const Case cases[] = {
        {"32", "3", "0", "3", "3"},
        {"32", "3", "-1", "0", "-1"},
        {"32", "3", "-1.5", "2", "-1.5"},
        {"32", "3", "0", " 1e30", " 1e30"},
        {"32", "3", "nan", "0", "nan"},
        {"32", "3", "-inf", "0", "-inf"},
        {"1", "1", "0", "1", "1"},
        {"32", "0", "0", "0", "0"},
        {"32", "-2", "0", "0", "0"},
        {"32", "3", "0", "2.999", nullptr},
        {"32", "3", "-0.99", "1.9", nullptr},
        {"32", "3", "two", "2", nullptr},
        {"32", "2", "-0.9", "1.9", nullptr},
        {"1", "1048576", "0", "1048575.5", nullptr},
        {"1", "1048576", "0", "1048576", "1048576"},
        {"32", "3", "-1e30", "0", "-1e30"},
        // Between -1 and 0 a state names set 0, which is there only when states is 1 or more.
        {"32", "0", "-0.5", "0", "-0.5"},
        {"1", "0", "-0.5", "0", "-0.5"},
        {"1", "-1", "-0.99", "0", "-0.99"},
        {"1", "1", "-0.5", "0.5", nullptr},
        // Without spikes no set is used: every state plays, with or without sets.
        {"0", "1", "5", "-9", nullptr},
        {"-3", "0", "7", "nan", nullptr},
        {"none", "1", "3", "3", nullptr},
        {"0", "0", "-0.5", "0", nullptr},
        {"0", "0", "0", "0", nullptr},
        {"0", "2", "1.5", "-0.9", nullptr},
        {"-3", "1", "0", "0.5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sticks) + " sticks, " + c.states + " states, states \"" + c.first + "\" and \"" + c.last + "\"");
        try {
            // With spikes but no sets the middle key's 0 is bad as well, so those cases also show
            // that the message quotes the first bad key.
            Ball({{"sticks", c.sticks}, {"states", c.states}}, {{0, c.first}, {500, "0"}, {1000, c.last}});
            EXPECT_EQ(nullptr, c.refused) << "accepted";
        } catch (const Vq::Exception& e) {
            // ASSERT ends the test when a case that should pass was refused, before the null text
            // would be used to build the expected message.
            ASSERT_NE(nullptr, c.refused) << e.GetFunctionName() << " " << e.GetMessage();
            EXPECT_STREQ("[HSpikeBall::Init]", e.GetFunctionName());
            EXPECT_EQ(std::string("State \"") + c.refused + "\" names no rotation set.", e.GetMessage());
        }
    }
}

// The bound is 1024 * 1024 = 1048576 rotations, counted as sticks times states with at least one
// per set, so 0 sticks and 1048577 states are too many. Two billion times two billion does not fit
// into 32 bits and must be refused all the same.
TEST(SpikeBallInit, MoreThanAMillionRotationsAreRefused)
{
    struct Case {
        const char* sticks;
        const char* states;
        bool refused;
    };
    const Case cases[] = {
        {"1024", "1024", false}, {"1048576", "1", false}, {"1048577", "1", true},
        {"1025", "1024", true},  {"0", "1048576", false}, {"0", "1048577", true},
        {"2000000000", "2000000000", true}, {"-5", "2000000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sticks) + " sticks, " + c.states + " states");
        try {
            // State 0 exists in each of these cases, so the count is the one reason for a refusal.
            Ball({{"sticks", c.sticks}, {"states", c.states}}, {{0, "0"}, {1000, "0"}});
            EXPECT_FALSE(c.refused) << "accepted";
        } catch (const Vq::Exception& e) {
            EXPECT_TRUE(c.refused) << e.GetMessage();
            EXPECT_STREQ("[HSpikeBall::Init]", e.GetFunctionName());
            EXPECT_EQ(std::string("\"sticks\" ") + c.sticks + " and \"states\" " + c.states +
                          " make more than 1048576 rotations.",
                      e.GetMessage());
        }
    }
}

// Each ball is within Init's bound on its own, so a refusal has to come from CacheData, which
// counts what earlier balls took. After 1048576 rotations 1 more is refused; after 1048000, a
// refused 1000 still leaves room for 576.
TEST(SpikeBallSets, TheBallsOfAShowShareOneBoundOfAMillionRotations)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> balls;  // "sticks" and "states"
        int refused;  // index of the refused ball, or -1
    };
    const Case cases[] = {
        {"one ball of the whole bound", {{"1048576", "1"}}, -1},
        {"one rotation more", {{"1048576", "1"}, {"1", "1"}}, 1},
        {"the bound in two", {{"1024", "512"}, {"512", "1024"}, {"1", "1"}}, 2},
        // A set without spikes counts as one rotation, as in Init's own bound: a lone ball
        // that Init takes always fits.
        {"empty sets count one each", {{"0", "524288"}, {"-3", "524288"}, {"0", "1"}}, 2},
        {"empty sets up to the bound", {{"0", "1048576"}}, -1},
        {"a lone ball of empty sets", {{"0", "600000"}}, -1},
        {"two balls of empty sets", {{"0", "600000"}, {"none", "600000"}}, 1},
        {"no sets take nothing", {{"1048576", "1"}, {"0", "0"}, {"-1", "-7"}}, -1},
        {"the texts as written", {{"1048575", "1"}, {"2 spikes", " 1"}}, 1},
        {"a refused ball takes nothing of the bound", {{"1048000", "1"}, {"1000", "1"}, {"576", "1"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Serves the balls of one case. A ball is destroyed at the end of its turn, yet its
        // rotations still count against the next one, so the sum does not live and die with the
        // balls; a new Resources starts it over.
        VqTest::Resources resources(SpikeFiles());
        for (std::size_t i = 0; i < c.balls.size(); ++i) {
            // The message has to quote these texts unchanged, though "2 spikes" counts as 2 and "
            // 1" as 1.
            const std::string& sticks = c.balls[i].first;
            const std::string& states = c.balls[i].second;
            SCOPED_TRACE("ball " + std::to_string(i) + ": " + sticks + " sticks, " + states + " states");
            auto ball = Ball({{"sticks", sticks}, {"states", states}}, {{0, "0"}, {1000, "0"}});
            ball->SetResources(&resources.reader, &resources.textures, &resources.models);
            srand(5);
            // The first number after the seed. Seeing it again after a refusal shows that
            // CacheData took none.
            const int first = rand();
            srand(5);
            try {
                ball->CacheData();
                EXPECT_NE(c.refused, static_cast<int>(i)) << "accepted";
            } catch (const Vq::Exception& e) {
                ASSERT_EQ(c.refused, static_cast<int>(i)) << e.GetFunctionName() << " " << e.GetMessage();
                EXPECT_STREQ("[HSpikeBall::CacheData]", e.GetFunctionName());
                EXPECT_EQ("\"sticks\" " + sticks + " and \"states\" " + states +
                              " bring the show's spike balls to more than 1048576 rotations.",
                          e.GetMessage());
                // Refused before a set is made or a number drawn.
                EXPECT_TRUE(ball->GetRotationSets().empty());
                EXPECT_EQ(first, rand());
            }
        }
    }
}

class SpikeBallEffect : public ::testing::Test {
protected:
    // Declared before resources, so it is built first and destroyed last: the resources come and
    // go while the window exists.
    VqTest::GLWindow window;
    VqTest::Resources resources{SpikeFiles()};
};

// Both keys name the same set, so turning between them gives that set unchanged, a + 0.5 * (a - a)
// = a, and the angles show which index was chosen.
TEST_F(SpikeBallEffect, AKeysSetIndexIsItsStateTruncatedTowardZero)
{
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"1", 1}, {"1.9", 1}, {"-0.5", 0}, {"-0.9", 0}, {"-0.99", 0}, {"2.999", 2}, {"2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("state ") + c.first);
        auto ball = Ball({{"sticks", "4"}, {"states", "3"}}, {{0, c.first}, {1000, c.first}});
        resources.Prepare(*ball);
        ProjectCentred();
        ball->Draw(500);
        ExpectSame(ball->GetRotationSets()[c.second], ball->GetRotations());
    }
}

// CacheData is left out here, though the keys name sets 1 and 2. Draw must then end up with no
// rotations instead of indexing sets that are not there, and still leave the lighting off.
TEST_F(SpikeBallEffect, WithoutItsSetsABallDrawsNoSpike)
{
    auto ball = Ball({{"sticks", "4"}, {"states", "3"}}, {{0, "1"}, {1000, "2"}});
    ball->SetResources(&resources.reader, &resources.textures, &resources.models);
    ball->LoadData();
    ball->Reset();
    ProjectCentred();
    ball->Draw(500);
    EXPECT_TRUE(ball->GetRotations().empty());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// Four keys 100 ms apart name the sets 0, 1, 2 and 0. Halfway between the angles 10 and 350 is
// 180, not 0, and the test first makes sure that its sets hold pairs that far apart.
TEST_F(SpikeBallEffect, SpikesTurnBetweenTheSetsOfTheirKeysWithoutWrapping)
{
    auto ball = Ball({{"sticks", "32"}, {"states", "3"}},
                     {{0, "0"}, {100, "1"}, {200, "2"}, {300, "0"}});
    srand(99);
    resources.Prepare(*ball);
    const std::vector<Set>& sets = ball->GetRotationSets();

    // Angles more than half a turn apart take the long way, through the numbers between.
    int farApart = 0;
    for (std::size_t i = 0; i < 32; ++i)
        farApart += std::fabs(sets[0][i].x - sets[1][i].x) > 180;
    ASSERT_LT(0, farApart) << "the sets test no angles far apart";

    struct Step {
        long t;
        int from, to;
        float f;
    };
    struct Case {
        const char* name;
        std::vector<Step> frames;
    };
    const Case cases[] = {
        {"in step with the keys", {{0, 0, 1, 0}, {25, 0, 1, 0.25f}, {33, 0, 1, 0.33f}, {100, 0, 1, 1}, {150, 1, 2, 0.5f}, {300, 2, 0, 1}}},
        {"behind the keys: past the next set, one key a frame", {{250, 1, 2, 1.5f}, {260, 2, 0, 0.6f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ball keeps its place among the keys from frame to frame, and Reset puts it back to
        // the first pair. Draw moves on by at most one pair a call: the first call at 250 ms gets
        // to the keys at 100 and 200, so f is (250 - 100) / 100 = 1.5, and the call at 260 ms
        // reaches 200 and 300, with f = 0.6.
        ball->Reset();
        ProjectCentred();
        for (const Step& frame : c.frames) {
            SCOPED_TRACE("t " + std::to_string(frame.t));
            ball->Draw(frame.t);
            const Set expected = Between(sets[frame.from], sets[frame.to], frame.f);
            const Set& actual = ball->GetRotations();
            ASSERT_EQ(expected.size(), actual.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // Exactly: every step of a + f * (b - a) is rounded to float on its own.
                EXPECT_EQ(expected[i].x, actual[i].x) << "spike " << i;
                EXPECT_EQ(expected[i].y, actual[i].y) << "spike " << i;
                EXPECT_EQ(expected[i].z, actual[i].z) << "spike " << i;
            }
        }
    }
}

// Judges the frame as a whole: with spikes enough pixels must be lit, and in no case may one be
// lit outside the ball's square.
TEST_F(SpikeBallEffect, SpikesAreDrawnAboutTheBallsPlaceAndNoneWithoutSticks)
{
    struct Case {
        const char* sticks;
        const char* states;
        const char* first;  // the first key's state; the second names set 1
        bool drawn;
    };
    const Case cases[] = {
        {"12", "2", "0", true}, {"0", "2", "0", false}, {"-4", "2", "0", false},
        // Without spikes no set is looked for: none at all, or states that name none.
        {"0", "0", "0", false}, {"0", "1", "5", false}, {"-4", "0", "-9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("sticks ") + c.sticks + ", states " + c.states + ", first state " + c.first);
        // The second key's state 1 names no set in the last three cases, which Init accepts
        // because they have no spikes.
        auto ball = Ball({{"sticks", c.sticks}, {"states", c.states}}, {{0, c.first}, {1000, "1"}}, {{"x", "2"}});
        resources.Prepare(*ball);
        ProjectCentred();
        ball->Draw(300);

        // Spikes reach one unit from the centre at x = 2: pixels 400 to 560.
        const std::vector<unsigned char> frame = Frame();
        int lit = 0, astray = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const unsigned char* p = &frame[(y * 640 + x) * 3];
                if (std::max({p[0], p[1], p[2]}) > 3) {
                    ++lit;
                    // The ball's square runs from 400 to 560 across and from 160 to 320 in height,
                    // widened here by 2 pixels for rounding at the edges.
                    astray += x < 398 || x > 562 || y < 158 || y > 322;
                }
            }
        EXPECT_EQ(c.drawn, lit > 200) << lit << " pixels lit";
        EXPECT_EQ(0, astray);
        // The lighting is still set up and switched off again.
        const float k = static_cast<float>(0.3);
        EXPECT_EQ((std::array<float, 4>{k, k, k, 1}), GetFloats(GL_LIGHT_MODEL_AMBIENT));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    }
}

// Runs once with the switches off and once with them on. One setting alone would miss a Draw that
// forces the switches to that very value.
TEST_F(SpikeBallEffect, DrawLeavesColourLightAndMaterialAndTouchesNothingElse)
{
    for (const bool switchesOn : {false, true}) {
        SCOPED_TRACE(switchesOn ? "depth test, blending and texturing on" : "all off");
        auto ball = Ball({{"sticks", "5"}}, {{0, "0"}, {1000, "0"}},
                         {{"light", "2"}, {"r", "0.5"}, {"g", "0.25"}, {"b", "1"}, {"xr", "40"}, {"ys", "3"}});
        resources.Prepare(*ball);
        ProjectCentred();
        // Together with the turn and the stretch in the keys, this makes a lost or reset matrix
        // show up in the comparison.
        glTranslatef(0.5f, 0, -2);
        std::array<float, 16> before{}, after{};
        glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
        for (GLenum capability : {GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D})
            switchesOn ? glEnable(capability) : glDisable(capability);

        ball->Draw(700);

        glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
        EXPECT_EQ(before, after);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(1, depth);
        // Light times each colour value: 2 * 0.5, 2 * 0.25 and 2 * 1. The current colour is not
        // capped, so blue stays 2.
        EXPECT_EQ((std::array<float, 4>{1, 0.5f, 2, 1}), GetFloats(GL_CURRENT_COLOR));
        const float r = static_cast<float>(2 * 0.3 * 0.5), g = static_cast<float>(2 * 0.3 * 0.25),
                    b = static_cast<float>(2 * 0.3 * 1.0);
        std::array<float, 4> diffuse{};
        glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse.data());
        EXPECT_EQ((std::array<float, 4>{r, g, b, 0}), diffuse);
        EXPECT_EQ((std::array<float, 4>{r, g, b, 1}), GetFloats(GL_LIGHT_MODEL_AMBIENT));
        // Light 1 keeps its default place: a direction along +z.
        std::array<float, 4> position{};
        glGetLightfv(GL_LIGHT1, GL_POSITION, position.data());
        // A fourth value of 0 marks a direction. This is OpenGL's initial value, so the check
        // fails if Draw sets another position.
        EXPECT_EQ((std::array<float, 4>{0, 0, 1, 0}), position);
        // The double cone's material.
        std::array<float, 4> material{};
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, material.data());
        EXPECT_EQ((std::array<float, 4>{0.75f, 0.78f, 0.85f, 1}), material);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
        for (GLenum capability : {GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D})
            EXPECT_EQ(switchesOn, static_cast<bool>(glIsEnabled(capability))) << "capability " << capability;
    }
}

// The first run has no files at all, the second a model with nothing after its first ten
// characters. Both must fail before anything is loaded or drawn.
TEST(SpikeBallFiles, AMissingOrBrokenSpikeModelFailsWhileCaching)
{
    for (const auto& files : {std::map<std::string, std::string>{},
                              std::map<std::string, std::string>{{"models/double_cone.ms3d", "MS3D000000"}}}) {
        VqTest::Resources resources(files);
        auto ball = Ball({}, {{0, "0"}, {1000, "0"}});
        ball->SetResources(&resources.reader, &resources.textures, &resources.models);
        EXPECT_THROW(ball->CacheData(), Vq::Exception);
    }
}

} // namespace
