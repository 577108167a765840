#include "vq/Fennix.h"

#include "support/DiskAudio.h"
#include "support/ShowProbe.h"
#include "support/ShowRun.h"
#include "tools/lib/ModWriter.h"
#include "vq/LoadInfo.h"

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using VqTest::Milliseconds;
using VqTest::ProbeCall;
using VqTest::ProbeElement;
using VqTest::ProbeLog;
using VqTest::SceneElement;
using VqTest::ShowRun;
using VqTest::ShowScript;

namespace {

std::string Line(const Vq::Exception& e)
{
    return std::string(e.GetFunctionName()) + " " + e.GetMessage();
}

// The probe numbers of the calls, in order.
std::vector<int> Order(const std::vector<ProbeCall>& calls)
{
    std::vector<int> probes;
    for (const ProbeCall& call : calls)
        probes.push_back(call.probe);
    return probes;
}

} // namespace

TEST(ShowObject, InstanceKeepsTheFirstObjectAndAFailedOneLeavesNone)
{
    VqTest::TempDir dir;
    const std::string missing = dir / "missing.xpk";
    const std::string noScript = dir.Write("noscript.xpk", VqTools::BuildXpk({{"other.xml", "x"}}));
    const std::string good = dir.Write("demo.xpk", VqTools::BuildXpk({{"demo.xml", "<?xml?>\n<a />\n"}}));

    struct Case {
        std::string archive;
        std::string line;
    };
    const Case failures[] = {
        {missing, "[ReadXPK::Init] Can't open archive " + missing + "."},
        {noScript, "[ReadXPK::Read] Could not find demo.xml."},
    };
    for (const Case& c : failures) {
        try {
            Vq::Fennix::Instance(0, nullptr, c.archive.c_str(), "demo.xml");
            ADD_FAILURE() << "no exception for " << c.archive;
        } catch (const Vq::Exception& e) {
            EXPECT_EQ(c.line, Line(e));
        }
        // Neither SDL nor its video was started for these.
        EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_VIDEO));
        Vq::Fennix::Release();
    }

    Vq::Fennix* show = Vq::Fennix::Instance(0, nullptr, good.c_str(), "demo.xml");
    ASSERT_NE(nullptr, show);
    EXPECT_NE(0u, SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_EQ(nullptr, SDL_GetVideoSurface());
    // Later calls ignore their arguments, even ones that could not make an object.
    EXPECT_EQ(show, Vq::Fennix::Instance(0, nullptr, missing.c_str(), "nothing.xml"));
    EXPECT_EQ(0.0f, show->GetLoadInfo()->GetTotal());
    Vq::Fennix::Release();
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_VIDEO));
    Vq::Fennix::Release();
}

// One show exercising every stage: two probes drawn together in a scene of duration 0, an
// inactive scene, a scene of negative duration and a short one with a probe of a shorter range.
TEST(ShowObject, RunsTheStagesInOrderAndPlaysTheActiveScenes)
{
    ShowRun run;
    const std::string script = ShowScript(
        "Stages", "*no song",
        SceneElement("zero", "0", true, ProbeElement("a", 0, 100000) + ProbeElement("b", 0, 100000))
            + SceneElement("off", "50", false, ProbeElement("c", 0, 100000))
            + SceneElement("negative", "-5", true, ProbeElement("d", 0, 100000))
            + SceneElement("short", "40", true, ProbeElement("e", 0, 100000) + ProbeElement("f", 5, 20)));
    const auto error = run.Play(script);
    ASSERT_EQ(nullptr, error) << Line(*error);
    ASSERT_EQ(6u, ProbeLog::Probes().size());
    const std::vector<int> all{0, 1, 2, 3, 4, 5};

    // Every call of a stage comes before any call of the next.
    const std::vector<ProbeCall>& calls = ProbeLog::Calls();
    ASSERT_LT(calls.size(), (1u << 18)) << "log overflowed";
    for (size_t i = 1; i < calls.size(); ++i)
        ASSERT_LE(calls[i - 1].kind, calls[i].kind) << "call " << i;

    // Parsing: every Init on the main thread, before the window and the resources.
    const auto inits = ProbeLog::Calls(ProbeCall::Init);
    EXPECT_EQ(all, Order(inits));
    for (const ProbeCall& call : inits) {
        EXPECT_TRUE(call.mainThread);
        EXPECT_FALSE(call.window);
        EXPECT_FALSE(call.resources);
    }

    // Caching: every scene, inactive too, on the cache thread, with the window open and the
    // resources handed over, the progress standing at the scenes done so far.
    const auto caches = ProbeLog::Calls(ProbeCall::CacheData);
    EXPECT_EQ(all, Order(caches));
    const float progress[] = {0.0f, 0.0f, 1.0f / 4.0f, 2.0f / 4.0f, 3.0f / 4.0f, 3.0f / 4.0f};
    for (size_t i = 0; i < caches.size(); ++i) {
        EXPECT_FALSE(caches[i].mainThread) << i;
        EXPECT_TRUE(caches[i].window) << i;
        EXPECT_TRUE(caches[i].resources) << i;
        EXPECT_EQ(progress[i], caches[i].progress) << i;
    }
    // The pause after the window opened comes before caching.
    EXPECT_GE(Milliseconds(inits.back().when, caches.front().when), 1500);
    EXPECT_EQ(1.0f, run.Show()->GetLoadInfo()->GetTotal());

    // Loading after the loading screen's fade, then every scene reset before play.
    const auto loads = ProbeLog::Calls(ProbeCall::LoadData);
    EXPECT_EQ(all, Order(loads));
    for (const ProbeCall& call : loads)
        EXPECT_TRUE(call.mainThread);
    EXPECT_GT(Milliseconds(caches.back().when, loads.front().when), 1000);
    const auto resets = ProbeLog::Calls(ProbeCall::Reset);
    EXPECT_EQ(all, Order(resets));
    for (const ProbeCall& call : resets)
        EXPECT_TRUE(call.mainThread);

    // The fixed state and the loading screen's projection, as the first handler found them.
    const VqTest::FrameState& state = ProbeLog::Probes()[0]->FirstFrame();
    EXPECT_TRUE(state.depthTest);
    EXPECT_TRUE(state.blend);
    EXPECT_FALSE(state.lighting);
    EXPECT_FALSE(state.texture);
    EXPECT_EQ(GL_LEQUAL, state.depthFunc);
    EXPECT_EQ(GL_SRC_ALPHA, state.blendSrc);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, state.blendDst);
    EXPECT_EQ(GL_SMOOTH, state.shadeModel);
    EXPECT_EQ(GL_MODELVIEW, state.matrixMode);
    EXPECT_EQ(GL_NICEST, state.perspectiveHint);
    EXPECT_EQ((std::vector<int>{0, 0, 640, 480}), std::vector<int>(state.viewport, state.viewport + 4));
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), std::vector<float>(state.clearColor, state.clearColor + 4));
    EXPECT_EQ(1.0f, state.clearDepth);
    const float ortho[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2.0f / 99, 0, -1, -1, -101.0f / 99, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(ortho[i], state.projection[i]) << i;
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, state.modelview[i]) << i;
    }

    // Playing. Frames of "zero": a then b, with one t, until the first t past 0.
    const auto draws = ProbeLog::Calls(ProbeCall::Draw);
    for (const ProbeCall& call : draws)
        ASSERT_TRUE(call.mainThread);
    size_t i = 0;
    std::vector<long> zeroTimes;
    while (i < draws.size() && draws[i].probe == 0) {
        ASSERT_LT(i + 1, draws.size());
        ASSERT_EQ(1, draws[i + 1].probe) << i;
        ASSERT_EQ(draws[i].t, draws[i + 1].t) << i;
        zeroTimes.push_back(draws[i].t);
        i += 2;
    }
    ASSERT_FALSE(zeroTimes.empty());
    for (size_t f = 0; f + 1 < zeroTimes.size(); ++f)
        EXPECT_EQ(0, zeroTimes[f]) << f;
    EXPECT_GT(zeroTimes.back(), 0);

    // "off" is skipped; "negative" draws exactly one frame.
    ASSERT_LT(i, draws.size());
    EXPECT_EQ(3, draws[i].probe);
    ++i;

    // "short": e every frame, f after it in the frames whose t lies in 5..20, until the
    // first frame past 40, which is drawn.
    std::vector<long> shortTimes;
    while (i < draws.size()) {
        ASSERT_EQ(4, draws[i].probe) << i;
        const long t = draws[i].t;
        shortTimes.push_back(t);
        ++i;
        const bool inRange = t >= 5 && t <= 20;
        if (inRange) {
            ASSERT_LT(i, draws.size());
            ASSERT_EQ(5, draws[i].probe) << i;
            ASSERT_EQ(t, draws[i].t);
            ++i;
        }
    }
    ASSERT_FALSE(shortTimes.empty());
    for (size_t f = 0; f + 1 < shortTimes.size(); ++f) {
        EXPECT_LE(shortTimes[f], 40) << f;
        if (f > 0) {
            EXPECT_LE(shortTimes[f - 1], shortTimes[f]);
        }
    }
    EXPECT_GT(shortTimes.back(), 40);
}

TEST(ShowObject, ResourcesAreHandedOverBeforeTheWindowOpens)
{
    // An OpenGL library that cannot be loaded makes the window fail.
    setenv("SDL_VIDEO_GL_DRIVER", "/nonexistent/libGL.so.1", 1);
    ShowRun run;
    const auto error = run.Play(ShowScript("No window", "song.mod", SceneElement("s", "100", true, ProbeElement("a", 0, 50))));
    unsetenv("SDL_VIDEO_GL_DRIVER");
    ASSERT_NE(nullptr, error);
    // The window's error, before the song (which the archive lacks) is loaded.
    EXPECT_STREQ("[Video::OpenWindow]", error->GetFunctionName());
    ASSERT_EQ(1u, ProbeLog::Probes().size());
    EXPECT_TRUE(ProbeLog::Probes()[0]->HasResources());
    EXPECT_EQ(1u, ProbeLog::Calls().size()); // Init alone
    EXPECT_LT(Milliseconds(run.m_Started, run.m_Ended), 1500);
}

struct EndCase {
    const char* name;
    const char* push;   // the events that the probe pushes in its tenth frame
    int framesAfterTenth; // frames drawn after it: one for each event ahead of the one that ends
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class PassEnd : public ::testing::TestWithParam<EndCase> {
};

TEST_P(PassEnd, AfterTheFrameInWhichTheEventIsTaken)
{
    const EndCase& c = GetParam();
    ShowRun run;
    const auto error = run.Play(ShowScript(
        "Keys", "*",
        SceneElement("keys", "100000", true, ProbeElement("a", 0, 100000, std::string("push=\"") + c.push + "\" at=\"10\""))
            + SceneElement("after", "100000", true, ProbeElement("never", 0, 100000))));
    ASSERT_EQ(nullptr, error) << Line(*error);
    const int pending = ProbeLog::Probes()[0]->PendingBeforePush();
    ASSERT_GE(pending, 0) << "the probe did not push";
    // Events of the window itself, queued before the probe's, are taken first, one a frame.
    const auto draws = ProbeLog::Calls(ProbeCall::Draw);
    EXPECT_EQ(static_cast<size_t>(10 + pending + c.framesAfterTenth), draws.size());
    for (const ProbeCall& call : draws)
        EXPECT_EQ(0, call.probe);
}

INSTANTIATE_TEST_SUITE_P(
    ShowObject, PassEnd,
    ::testing::Values(EndCase{"EscapeBehindAReleaseAndAnotherKey", "up:escape,down:a,down:escape", 2},
                      EndCase{"Q", "down:q", 0},
                      EndCase{"QuitBehindOtherEvents", "down:space,up:space,up:q,quit", 3}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(ShowObject, AnErrorOfTheCacheThreadEndsTheShowFromTheMainThread)
{
    ShowRun run;
    const auto error = run.Play(ShowScript(
        "Cache error", "*",
        SceneElement("one", "100", true, ProbeElement("a", 0, 50))
            + SceneElement("two", "100", true, ProbeElement("b", 0, 50, "fail=\"1\""))
            + SceneElement("three", "100", true, ProbeElement("c", 0, 50))));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ("[Probe::CacheData] Could not cache b.", Line(*error));
    // The scenes after it are not cached and the bar stays at one third; nothing is loaded,
    // reset or drawn, and the loading screen does not fade.
    EXPECT_EQ((std::vector<int>{0, 1}), Order(ProbeLog::Calls(ProbeCall::CacheData)));
    EXPECT_EQ(1.0f / 3.0f, run.Show()->GetLoadInfo()->GetTotal());
    EXPECT_EQ(5u, ProbeLog::Calls().size()); // three Init, two CacheData
    EXPECT_LT(Milliseconds(ProbeLog::Calls().back().when, run.m_Ended), 1000);
}

TEST(ShowObject, ReleaseWaitsForTheCacheThreadBeforeTheLoadersGo)
{
    ShowRun run;
    // The error lingers on the cache thread after the main thread has seen it, and then uses
    // the model loader.
    const auto error = run.Play(ShowScript(
        "Linger", "*",
        SceneElement("one", "100", true, ProbeElement("a", 0, 50, "fail=\"1\" linger=\"300\""))
            + SceneElement("two", "100", true, ProbeElement("b", 0, 50))));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ("[Probe::CacheData] Could not cache a.", Line(*error));
    EXPECT_FALSE(VqTest::LingeringError::s_Done);
    Vq::Fennix::Release();
    EXPECT_TRUE(VqTest::LingeringError::s_Done);
    EXPECT_EQ((std::vector<int>{0}), Order(ProbeLog::Calls(ProbeCall::CacheData)));
}

TEST(ShowObject, AScriptWithoutScenesFadesOutAtOnce)
{
    ShowRun run;
    const auto error = run.Play(ShowScript("Empty", "*", ""));
    ASSERT_EQ(nullptr, error) << Line(*error);
    EXPECT_EQ(1.0f, run.Show()->GetLoadInfo()->GetTotal());
    // The pause, then the fade of a little over a second, with no wait for progress before it.
    const long took = Milliseconds(run.m_Started, run.m_Ended);
    EXPECT_GE(took, 2500);
    EXPECT_LT(took, 2500 + 3000);
}

namespace {

// The audio written by SDL's disk driver, read by the probes in every call but Draw.
const VqTest::DiskAudio* g_pAudio = nullptr;

long AudioWritten()
{
    return static_cast<long>(g_pAudio->Count());
}

bool Silent(const std::vector<int16_t>& samples, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < samples.size(); ++i)
        if (samples[i])
            return false;
    return true;
}

struct MusicCase {
    const char* name;
    const char* music; // the script's song name; the archive holds the song under both names
    bool plays;
};

void PrintTo(const MusicCase& c, std::ostream* out)
{
    *out << c.name;
}

class PassMusic : public ::testing::TestWithParam<MusicCase> {
};

} // namespace

TEST_P(PassMusic, StartsWithThePassAndStopsAtItsEnd)
{
    const MusicCase& c = GetParam();
    VqTest::DiskAudio audio;
    // Buffers at about the pace of playing, so that the song outlasts the pass.
    setenv("SDL_DISKAUDIODELAY", "40", 1);
    g_pAudio = &audio;
    ProbeLog::MeterAudio(AudioWritten);
    ShowRun run;
    const std::string song = VqTools::BuildMod(60);
    const auto error = run.Play(ShowScript("Music", c.music, SceneElement("s", "1000", true, ProbeElement("a", 0, 1000))),
                                {{"fennix.mod", song}, {"*fennix.mod", song}});
    ProbeLog::MeterAudio(nullptr);
    ASSERT_EQ(nullptr, error) << Line(*error);

    // What the mixer wrote before a change may still be on its way to the file: the buffer
    // being written and what the file's stream holds back.
    const size_t inFlight = 4 * 2048;
    const size_t stopped = audio.Count() + inFlight;
    ASSERT_TRUE(audio.WaitFor(stopped + inFlight));
    const std::vector<int16_t> samples = audio.Samples();
    const auto resets = ProbeLog::Calls(ProbeCall::Reset);
    ASSERT_EQ(1u, resets.size());
    const size_t beforePass = static_cast<size_t>(resets[0].audio);
    ASSERT_LT(beforePass, stopped);
    // Silent until the pass, sounding in it when there is a song, silent after it.
    EXPECT_TRUE(Silent(samples, 0, beforePass));
    EXPECT_EQ(c.plays, !Silent(samples, beforePass, stopped - inFlight));
    EXPECT_TRUE(Silent(samples, stopped, samples.size()));
    g_pAudio = nullptr;
}

INSTANTIATE_TEST_SUITE_P(ShowObject, PassMusic,
                         ::testing::Values(MusicCase{"Song", "fennix.mod", true},
                                           MusicCase{"NameWithAStar", "*fennix.mod", false}),
                         [](const ::testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });
