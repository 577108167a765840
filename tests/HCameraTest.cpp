/*
 * Draws cameras into a real GL window and compares the GL state they leave behind with matrices
 * worked out by hand. A drawing test builds a camera from key attributes, resets it, puts known
 * values into the GL state, draws at rising times and reads the state back. Some tests call Draw
 * directly; those about drawing order put cameras and a Probe into a scene, where the Probe
 * records what a handler drawn at its place would see. The GL context is the shared state, so the
 * window is opened before anything is drawn.
 */
#include "vq/effects/HCamera.h"

#include "vq/Exception.h"
#include "vq/Scene.h"
#include "support/Effects.h"
#include "support/GLWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Matrix = std::array<double, 16>;
using VqTest::Attributes;
using VqTest::MakeEffect;

// GL hands a matrix out column by column, the order in which the expected ones below are written.
// It needs a current context.
Matrix Get(GLenum which)
{
    Matrix m{};
    glGetDoublev(which, m.data());
    return m;
}

// The offsets sit in elements 12 to 14, the fourth column, because of the column order.
Matrix Translation(double x, double y, double z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// gluPerspective(45, 4/3, 1, 100) and glOrtho(0, 800, 0, 600, 1, 100), column by column.
Matrix Perspective()
{
    // Cotangent of half the view angle, about 2.414; divided by the 4/3 aspect it gives the x
    // scale, about 1.811.
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    // With near 1 and far 100 the depth terms are -(100 + 1) / (100 - 1) and -2 * 100 * 1 / (100 -
    // 1). The -1 in element 11 makes w the negated eye z.
    return {f * 3 / 4, 0, 0, 0, 0, f, 0, 0, 0, 0, -101.0 / 99, -1, 0, 0, -200.0 / 99, 0};
}

Matrix Ortho()
{
    // The two -1 in the last column carry (0, 0) to the lower left corner; x = 400 gives 400 * 2 /
    // 800 - 1 = 0, the middle.
    return {2.0 / 800, 0, 0, 0, 0, 2.0 / 600, 0, 0, 0, 0, -2.0 / 99, 0, -1, -1, -101.0 / 99, 1};
}

// A stand-in projection, as the loading screen leaves one.
Matrix Marker()
{
    // Ends in modelview mode, so a glLoadIdentity that follows in a test clears the modelview and
    // not this projection. Its x scale of 2 sets it apart from both camera projections.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    return Get(GL_PROJECTION_MATRIX);
}

// The tolerance grows with the expected value but keeps a floor of 1e-6, which the zero elements
// need.
void ExpectMatrix(const Matrix& expected, const Matrix& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-6 * (1 + std::fabs(expected[i]))) << "element " << i;
}

// The frame loop's step before a scene draws.
void NewFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Works on the modelview only while that is the current matrix mode, as Marker and the
    // camera's Draw leave it.
    glLoadIdentity();
}

// A handler that notes the modelview matrix and projection it is drawn with.
class Probe : public Vq::Handler {
public:
    explicit Probe(long start = 0, long end = 100000) { SetRange(start, end); }
    // Adds one entry per call, so index i is the i-th frame in which the probe was drawn. Reset
    // keeps the entries.
    void Draw(long) override
    {
        m_Modelview.push_back(Get(GL_MODELVIEW_MATRIX));
        m_Projection.push_back(Get(GL_PROJECTION_MATRIX));
    }
    void Reset() override {}
    void CacheData() override {}
    void LoadData() override {}
    void Init() override {}

    std::vector<Matrix> m_Modelview, m_Projection;
};

// A null type leaves the attribute out, which gives the perspective projection; an empty string is
// passed on as a value and is refused.
std::unique_ptr<Vq::HCamera> Camera(const char* type, std::vector<Attributes> nodes)
{
    Attributes handler;
    if (type)
        handler.push_back({"type", type});
    return MakeEffect<Vq::HCamera>(handler, nodes);
}

TEST(HCamera, ProjectionOnTheFirstDrawnFrameOfEachPassOnly)
{
    VqTest::GLWindow window;
    struct Case {
        const char* type;
        Matrix projection;
    } cases[] = {{nullptr, Perspective()}, {"persp", Perspective()}, {"ortho", Ortho()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "no type");
        auto camera = Camera(c.type, {{{"time", "0"}, {"z", "10"}}, {{"time", "1000"}, {"z", "10"}}});
        // The second pass shows that Reset makes the next drawn frame a first frame again.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE("pass " + std::to_string(pass));
            camera->Reset();
            Marker();
            // Whatever the modelview held, the first frame starts it afresh.
            glLoadIdentity();
            // The first frame must drop this offset and end at (0, 0, -10); a later one must keep
            // it and end at (3, 4, 5 - 10).
            glTranslatef(3, 4, 5);
            camera->Draw(0);
            ExpectMatrix(c.projection, Get(GL_PROJECTION_MATRIX));
            ExpectMatrix(Translation(0, 0, -10), Get(GL_MODELVIEW_MATRIX));
            GLint mode = 0;
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            EXPECT_EQ(GL_MODELVIEW, mode);

            // Later frames leave the projection alone and translate what they find.
            const Matrix marker = Marker();
            glLoadIdentity();
            glTranslatef(3, 4, 5);
            camera->Draw(500);
            ExpectMatrix(marker, Get(GL_PROJECTION_MATRIX));
            ExpectMatrix(Translation(3, 4, -5), Get(GL_MODELVIEW_MATRIX));
        }
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(HCamera, MovesTheViewBackByTheInterpolatedZ)
{
    VqTest::GLWindow window;
    struct Frame {
        long t;
        double z;
    };
    struct Case {
        const char* name;
        std::vector<Attributes> nodes;
        // A z of "abc" counts as 0, so time 5 of 10 on the way to 4 gives 2. In the last case the
        // jump to time 25 still follows the rising slope of an earlier pair of keys and gives 25;
        // the next frame uses the keys at 20 and 30, so 20 - 20 * 0.6 = 8.
        std::vector<Frame> frames;
    } cases[] = {
        {"two keys", {{{"time", "0"}, {"z", "10"}}, {{"time", "1000"}, {"z", "20"}}},
         {{0, 10}, {500, 15}, {1000, 20}}},
        {"z defaults to 0", {{{"time", "0"}}, {{"time", "1000"}}}, {{0, 0}, {1000, 0}}},
        {"a z that is no number", {{{"time", "0"}, {"z", "abc"}}, {{"time", "10"}, {"z", "4"}}},
         {{5, 2}}},
        {"three keys, catching up",
         {{{"time", "0"}, {"z", "0"}}, {{"time", "10"}, {"z", "10"}}, {{"time", "20"}, {"z", "20"}},
          {{"time", "30"}, {"z", "0"}}},
         {{0, 0}, {25, 25}, {26, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto camera = Camera("ortho", c.nodes);
        camera->Reset();
        // There is no Reset between frames: the camera's place among its keys carries over, so the
        // order of the frames matters.
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE(frame.t);
            // Later frames translate what they find, so without this identity the offsets would
            // add up.
            NewFrame();
            camera->Draw(frame.t);
            ExpectMatrix(Translation(0, 0, -frame.z), Get(GL_MODELVIEW_MATRIX));
        }
    }
}

// The state is spoiled again before the second draw, because the restoring has to happen on later
// frames too and not just together with the projection.
TEST(HCamera, RestoresTheFrameStateButNotTheViewport)
{
    VqTest::GLWindow window;
    auto camera = Camera("persp", {{{"time", "0"}}, {{"time", "1000"}}});
    camera->Reset();
    for (long t : {0L, 10L}) { // with and without the projection step
        SCOPED_TRACE(t);
        // What a multicube and others may leave behind.
        glShadeModel(GL_FLAT);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_GREATER);
        glClearDepth(0.25);
        glClearColor(1, 0.5f, 0.25f, 1);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_BLEND);
        // The one setting here that Draw must leave alone; an unusual size shows whether it was
        // touched.
        glViewport(0, 0, 64, 48);

        camera->Draw(t);

        GLint value = 0;
        glGetIntegerv(GL_SHADE_MODEL, &value);
        EXPECT_EQ(GL_SMOOTH, value);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        glGetIntegerv(GL_DEPTH_FUNC, &value);
        EXPECT_EQ(GL_LEQUAL, value);
        GLdouble depth = 0;
        glGetDoublev(GL_DEPTH_CLEAR_VALUE, &depth);
        EXPECT_EQ(1.0, depth);
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        // Alpha is in the sum too, so an opaque black clear colour would fail.
        EXPECT_EQ(0, clear[0] + clear[1] + clear[2] + clear[3]);
        glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
        EXPECT_EQ(GL_NICEST, value);
        glGetIntegerv(GL_BLEND_SRC, &value);
        EXPECT_EQ(GL_SRC_ALPHA, value);
        glGetIntegerv(GL_BLEND_DST, &value);
        EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, value);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(64, viewport[2]);
        EXPECT_EQ(48, viewport[3]);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(HCamera, MovesOnlyTheHandlersDrawnAfterIt)
{
    VqTest::GLWindow window;
    auto camera = Camera("ortho", {{{"time", "0"}, {"z", "10"}}, {{"time", "1000"}, {"z", "30"}}});
    Probe before, after;
    Vq::Scene scene;
    scene.SetRange(0, 1000);
    scene.AddHandler(&before);
    scene.AddHandler(camera.get());
    scene.AddHandler(&after);
    scene.Reset();
    for (long t : {0L, 500L}) {
        NewFrame();
        scene.Draw(t);
    }
    ASSERT_EQ(2u, before.m_Modelview.size());
    ASSERT_EQ(2u, after.m_Modelview.size());
    // Entry 1 is the frame at 500, where z is halfway from 10 to 30. The probe ahead of the camera
    // still sees the identity from NewFrame.
    ExpectMatrix(Translation(0, 0, 0), before.m_Modelview[1]);
    ExpectMatrix(Translation(0, 0, -20), after.m_Modelview[1]);
    ExpectMatrix(Ortho(), after.m_Projection[0]);
}

TEST(HCamera, TwoCamerasInAScene)
{
    VqTest::GLWindow window;
    // The second camera starts later: until then the first one's projection and translation
    // hold; on its first frame its fresh modelview drops the first one's translation; after
    // that the two add up.
    auto first = Camera("ortho", {{{"time", "0"}, {"z", "5"}}, {{"time", "3000"}, {"z", "5"}}});
    auto second = Camera("persp", {{{"time", "2000"}, {"z", "7"}}, {{"time", "3000"}, {"z", "7"}}});
    Probe probe;
    Vq::Scene scene;
    scene.SetRange(0, 3000);
    scene.AddHandler(first.get());
    scene.AddHandler(second.get());
    scene.AddHandler(&probe);
    scene.Reset();
    Marker();
    const long frames[] = {0, 1999, 2000, 2001, 3000};
    for (long t : frames) {
        NewFrame();
        scene.Draw(t);
    }
    ASSERT_EQ(5u, probe.m_Modelview.size());
    // At 2000 the second camera's -7 stands alone; at 2001 both translate, -5 - 7 = -12.
    const double z[] = {-5, -5, -7, -12, -12};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(frames[i]);
        ExpectMatrix(Translation(0, 0, z[i]), probe.m_Modelview[i]);
        // From entry 2 on the perspective stays, since the first camera has had its projection
        // step and does not repeat it.
        ExpectMatrix(i < 2 ? Ortho() : Perspective(), probe.m_Projection[i]);
    }
}

TEST(HCamera, ALaterCameraKeepsTheProjectionInForceUntilItDraws)
{
    VqTest::GLWindow window;
    auto camera = Camera("persp", {{{"time", "2000"}, {"z", "2"}}, {{"time", "3000"}, {"z", "2"}}});
    Probe probe;
    Vq::Scene scene;
    scene.SetRange(0, 3000);
    scene.AddHandler(camera.get());
    scene.AddHandler(&probe);
    scene.Reset();
    const Matrix loading = Marker();
    for (long t : {0L, 1999L, 2000L}) {
        NewFrame();
        scene.Draw(t);
    }
    ASSERT_EQ(3u, probe.m_Projection.size());
    // Entry 1 is the frame at 1999, one step before the camera's first key.
    ExpectMatrix(loading, probe.m_Projection[1]);
    ExpectMatrix(Translation(0, 0, 0), probe.m_Modelview[1]);
    ExpectMatrix(Perspective(), probe.m_Projection[2]);
    ExpectMatrix(Translation(0, 0, -2), probe.m_Modelview[2]);
}

// Case, blanks at either end, shortened or lengthened words and the empty string all count as
// different. The refusal comes while the effect is built, so no window is needed.
TEST(HCamera, TypeIsComparedExactly)
{
    const char* refused[] = {"Persp", "ORTHO", "persp ", " ortho", "", "perspective", "orth"};
    for (const char* type : refused) {
        SCOPED_TRACE(std::string("\"") + type + "\"");
        try {
            Camera(type, {{{"time", "0"}}, {{"time", "10"}}});
            ADD_FAILURE() << "accepted";
        } catch (const Vq::Exception& e) {
            EXPECT_STREQ("[HCamera::Init]", e.GetFunctionName());
            EXPECT_STREQ("Unknown type, allowed: persp or ortho.", e.GetMessage());
        }
    }
}

// Both ends of the range are active, and one step outside either is not.
TEST(HCamera, RangeFromTheFirstToTheLastKey)
{
    auto camera = Camera(nullptr, {{{"time", "250"}}, {{"time", "900"}}, {{"time", "1700"}}});
    EXPECT_FALSE(camera->IsActive(249));
    EXPECT_TRUE(camera->IsActive(250));
    EXPECT_TRUE(camera->IsActive(1700));
    EXPECT_FALSE(camera->IsActive(1701));
}

} // namespace
