// The fennix program as it is started: from a folder whose parent may hold demo.xpk.

#include "support/HugePngs.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Terminal.h"
#include "tools/lib/Fixtures.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/XpkWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// A fresh TMP with the archive, if any, at TMP/demo.xpk, and the program run from TMP/run.
struct Stage {
    VqTest::TempDir dir;
    Stage() { std::filesystem::create_directories(dir / "run"); }
    void Archive(const std::string& bytes) const { dir.Write("demo.xpk", bytes); }
    VqTest::ProgramResult Run(const std::map<std::string, std::string>& environment = {},
                              long limitMilliseconds = 0,
                              VqTest::Output output = VqTest::Output::Pipe) const
    {
        return VqTest::RunProgram(dir / "run", environment, limitMilliseconds, output);
    }
};

const char* const kHeader = "<?xml version=\"1.0\"?>\n";

// For a run that opens the window, without the leak check at exit; the show tests check the
// same code for leaks in a process that keeps the OpenGL driver.
std::map<std::string, std::string> Windowed()
{
    return {{"ASAN_OPTIONS", VqTest::WindowedAsanOptions()}};
}

} // namespace

TEST(Program, FailsBeforeAnyWindowWithTheTaggedLineAndStatus1)
{
    struct Case {
        const char* name;
        bool archive;
        std::vector<VqTools::XpkEntry> entries;
        std::string line;
    };
    const std::string script = std::string(kHeader) + "<show title=\"t\" music=\"*\">\n</show>\n";
    const Case cases[] = {
        {"no archive", false, {}, "[ReadXPK::Init] Can't open archive ../demo.xpk.\n"},
        {"no script", true, {{"demo.txt", "x"}}, "[ReadXPK::Read] Could not find demo.xml.\n"},
        {"no video", true, {{"demo.xml", script}}, "[Fennix::Fennix] Failed to init SDL: No available video device\n"},
    };
    for (const Case& c : cases) {
        Stage stage;
        if (c.archive)
            stage.Archive(VqTools::BuildXpk(c.entries));
        // Without a display or a video driver: SDL's video cannot start at all, and the
        // archive's errors come before it is tried.
        const VqTest::ProgramResult result = stage.Run({{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "none"}});
        EXPECT_EQ(c.line, result.output) << c.name;
        EXPECT_EQ(1, result.status) << c.name;
    }
}

namespace {

// ":N" for an X display that no server on this machine offers.
std::string DisplayWithNoServer()
{
    int number = 900;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    return ":" + std::to_string(number);
}

} // namespace

// Started from a terminal where there is no display to open the window on: once the program
// has ended, the terminal is back on its normal screen, which shows the one line that says why.
TEST(Program, WithNoDisplayTheTerminalShowsWhyOnceItHasEnded)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::string line;
    };
    const std::string noVideo = "[Fennix::Fennix] Failed to init SDL: No available video device";
    const Case cases[] = {
        {"no DISPLAY", {{"DISPLAY", ""}}, noVideo},
        {"a DISPLAY with no server", {{"DISPLAY", DisplayWithNoServer()}}, noVideo},
        // A driver named is the one used: SDL's dummy driver starts, and it has no OpenGL.
        {"the dummy driver named", {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "dummy"}},
         "[Video::OpenWindow] Mode set failed: OpenGL not available."},
    };
    Stage stage;
    stage.Archive(VqTools::BuildXpk(
        {{"demo.xml", std::string(kHeader) + "<show title=\"t\" music=\"*\">\n"
                                             "\t<scene id=\"a\" runtime=\"100\" active=\"1\" />\n</show>\n"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No driver asked for but the row's, and no sound device to complain about.
        std::map<std::string, std::string> environment{{"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}};
        for (const auto& variable : c.environment)
            environment[variable.first] = variable.second;
        const VqTest::ProgramResult result = stage.Run(environment, 60000, VqTest::Output::Terminal);
        EXPECT_EQ(1, result.status);
        const VqTest::TerminalScreen screen = VqTest::ShowOnTerminal(result.output);
        EXPECT_FALSE(screen.alternate) << "left in the alternate screen";
        EXPECT_EQ(std::vector<std::string>{c.line}, screen.Text())
            << "what the program wrote: " << testing::PrintToString(result.output);
    }
}

TEST(Program, ReportsAScriptErrorBeforeTheWindowOpens)
{
    Stage stage;
    const std::string script = std::string(kHeader) + "<show title=\"t\" music=\"*\">\n"
                               "\t<scene id=\"a\" runtime=\"100\" active=\"1\" />\n"
                               "\t<scen id=\"b\" runtime=\"100\" active=\"1\" />\n"
                               "</show>\n";
    stage.Archive(VqTools::BuildXpk({{"demo.xml", script}}));
    // An OpenGL library that cannot be loaded: a window, had one been asked for, would fail.
    const VqTest::ProgramResult result = stage.Run({{"SDL_VIDEO_GL_DRIVER", "/nonexistent/libGL.so.1"}});
    EXPECT_EQ("[ScriptParser::Parse] \"scene\" expected but not found at line 4.\n", result.output);
    EXPECT_EQ(1, result.status);
    EXPECT_LT(result.milliseconds, 1500);
}

TEST(Program, PlaysAShowOfScenesWithoutEffectsToItsEnd)
{
    Stage stage;
    const std::string script = std::string(kHeader) + "<show title=\"Short show\" music=\"*silent\">\n"
                               "\t<scene id=\"a\" runtime=\"300\" active=\"1\" />\n"
                               "\t<scene id=\"b\" runtime=\"100000\" active=\"0\" />\n"
                               "\t<scene id=\"c\" runtime=\"300\" active=\"1\">\n"
                               "\t</scene>\n"
                               "</show>\n";
    stage.Archive(VqTools::BuildXpk({{"demo.xml", script}}));
    const VqTest::ProgramResult result = stage.Run(Windowed());
    EXPECT_EQ("", result.output);
    EXPECT_EQ(0, result.status);
    // The pause, the fade, the two active scenes; not the inactive one of 100 s.
    EXPECT_GE(result.milliseconds, 1500 + 1000 + 600);
    EXPECT_LT(result.milliseconds, 60000);
}

namespace {

// A script of scenes of duration 0, each holding one image effect that would draw from 1000 ms
// on: the scenes cache and load their images, and play draws nothing.
std::string ImageScenes(const std::vector<std::string>& files)
{
    std::string script = std::string(kHeader) + "<show title=\"Images\" music=\"*\">\n";
    for (size_t i = 0; i < files.size(); ++i)
        script += "\t<scene id=\"s" + std::to_string(i + 1) + "\" runtime=\"0\" active=\"1\">\n"
                  "\t\t<image file=\"" + files[i] + "\">\n"
                  "\t\t\t<key time=\"1000\" />\n"
                  "\t\t\t<key time=\"1001\" />\n"
                  "\t\t</image>\n"
                  "\t</scene>\n";
    return script + "</show>\n";
}

} // namespace

TEST(Program, RefusesAnImageTooLargeBeforeTakingItsMemory)
{
    for (const VqTest::NamedPng& png : VqTest::HugePngs()) {
        SCOPED_TRACE(png.name);
        Stage stage;
        stage.Archive(VqTools::BuildXpk({{"demo.xml", ImageScenes({"images/huge.png"})}, {"images/huge.png", png.bytes}}));
        const VqTest::ProgramResult result = stage.Run(Windowed());
        EXPECT_EQ("[Image::Load] Image too large: images/huge.png.\n", result.output);
        EXPECT_EQ(1, result.status);
        // Gigabytes had the pixels been taken or touched; the player itself needs far less.
        EXPECT_LT(result.peakKilobytes, 512L * 1024);
    }
}

namespace {

// A noisy 2048 x 2048 RGB picture of sixteen levels a channel: it packs to some 7 MB and takes
// tens of milliseconds to decode.
std::string SlowPng()
{
    VqTools::PngImage png;
    png.width = 2048;
    png.height = 2048;
    png.colorType = 2;
    png.samples.resize(size_t(png.width) * png.height * 3);
    unsigned state = 12345;
    for (unsigned& sample : png.samples) {
        state = state * 1103515245u + 12345u;
        sample = (state >> 16) & 0x0f;
    }
    return VqTools::BuildPng(png);
}

// One frame as the swap log (support/swaplog) read it back on the loading bar's middle row:
// how far the bar reached from the left edge, in pixels, its grey level, and the program's
// last clock reading before it showed the frame, in milliseconds.
struct Frame {
    int edge;
    int grey;
    long ticks;
};

std::vector<Frame> ReadFrames(const std::string& path)
{
    std::vector<Frame> frames;
    std::ifstream in(path);
    Frame frame;
    while (in >> frame.edge >> frame.grey >> frame.ticks)
        frames.push_back(frame);
    return frames;
}

} // namespace

// Three scenes whose images take a while to decode: the bar stands at each scene's step in
// turn, white, until it fades from the full width to black over one second of the program's
// clock; an error in a scene leaves it at the step before.
TEST(Program, TheLoadingBarShowsEveryCachedScene)
{
    const std::string slow = SlowPng();
    const struct {
        const char* name;
        int missing; // the scene whose image the archive lacks; 0: none
        std::string output;
    } cases[] = {
        {"all three", 0, ""},
        {"error in the second", 2, "[ReadXPK::Read] Could not find images/scene2.png.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = c.missing ? c.missing - 1 : 3; // the last step the bar reaches
        Stage stage;
        std::vector<VqTools::XpkEntry> entries{
            {"demo.xml", ImageScenes({"images/scene1.png", "images/scene2.png", "images/scene3.png"})}};
        for (int scene = 1; scene <= 3; ++scene)
            if (scene != c.missing)
                entries.push_back({"images/scene" + std::to_string(scene) + ".png", slow});
        stage.Archive(VqTools::BuildXpk(entries));
        const std::string log = stage.dir / "frames.log";
        std::map<std::string, std::string> environment = Windowed();
        environment["LD_PRELOAD"] = VQ_SWAP_LOG_PRELOAD;
        environment["VQ_SWAP_LOG"] = log;
        const VqTest::ProgramResult result = stage.Run(environment);
        EXPECT_EQ(c.output, result.output);
        EXPECT_EQ(c.missing ? 1 : 0, result.status);

        // White frames show the progress, 0 to 3 thirds; then the fade, at the full width; the
        // frames of play are black.
        const std::vector<Frame> frames = ReadFrames(log);
        int shown[4] = {0, 0, 0, 0};
        int step = 0, fading = 0;
        const Frame* full = nullptr; // the first full bar: the fade's first frame, at time 0
        const Frame* last = nullptr; // the last grey one
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            SCOPED_TRACE("frame " + std::to_string(i) + ": " + std::to_string(f.edge) + " " + std::to_string(f.grey) +
                         " at " + std::to_string(f.ticks));
            if (f.grey == 255) {
                const int third = (f.edge * 3 + 320) / 640;
                EXPECT_LE(std::abs(f.edge * 3 - third * 640), 3) << "not at a whole third";
                EXPECT_GE(third, step) << "the bar went back";
                EXPECT_EQ(0, fading) << "white after the fade began";
                step = third;
                ++shown[third];
                if (third == 3 && !full)
                    full = &f;
            } else if (f.grey > 0) {
                EXPECT_EQ(640, f.edge);
                EXPECT_EQ(3, step) << "fading before the bar was full";
                ++fading;
                // The grey falls from 255 by 255 levels a second of the clock that the
                // program read for the frame, whenever the frame itself came: the same
                // reading for the first full bar, at most 1 ms after the fade began (it was
                // drawn at 255), sets the fade's start. Two levels cover the rounding of both.
                ASSERT_NE(nullptr, full) << "grey before the bar was full and white";
                const long elapsed = f.ticks - full->ticks;
                EXPECT_LE(elapsed, 1000) << "a bar drawn after the fade's second";
                EXPECT_NEAR(255.0 * (1000 - elapsed) / 1000.0, f.grey, 2.0) << elapsed << " ms into the fade";
                EXPECT_LT(f.grey, last ? last->grey : 255) << "the grey did not fall";
                last = &f;
            } else {
                EXPECT_EQ(0, f.edge);
                // Black before any progress shows, and in play after the fade.
                EXPECT_TRUE(step == 0 || fading > 0) << "the bar vanished while loading";
            }
        }
        for (int third = 1; third <= 3; ++third)
            EXPECT_EQ(third <= steps, shown[third] > 0) << third << " thirds";
        EXPECT_EQ(steps == 3, fading > 0);
        const long lastElapsed = last ? last->ticks - full->ticks : 0;
        std::cout << c.name << ": frames at 1/3, 2/3, 3/3: " << shown[1] << ", " << shown[2] << ", " << shown[3]
                  << "; fading: " << fading;
        if (last)
            std::cout << ", the last at grey " << last->grey << ", " << lastElapsed << " ms in";
        std::cout << "\n";
        if (last) {
            // The last grey bar is the one drawn before the first iteration past 1000 ms: below
            // 100 of 255 it is over 600 ms into the fade, so it allows for an iteration of some
            // 400 ms on a loaded machine, while a fade of twice the length stays at 127 or above.
            EXPECT_LT(last->grey, 100) << "the last grey bar, " << lastElapsed << " ms into the fade";
        }
    }
}

TEST(Program, ASpikeBallShowEndsWithTheTaggedLineOrPlays)
{
    struct Case {
        const char* name;
        std::string balls;
        std::string line;
        int status;
    };
    const auto ball = [](const std::string& attributes, const char* first, const char* last) {
        return "<spikeball " + attributes + " >\n<k time=\"0\" state=\"" + first +
               "\" />\n<k time=\"100\" state=\"" + last + "\" />\n</spikeball>\n";
    };
    // 206 balls of the most spikes that one ball may have: about 16 KB of script.
    std::string many;
    for (int i = 0; i < 206; ++i)
        many += ball("sticks=\"1048576\"", "0", "0");
    const std::string noSet = "[HSpikeBall::Init] State \"-0.5\" names no rotation set.\n";
    const Case cases[] = {
        {"no sets, a state that would name set 0", ball("states=\"0\"", "-0.5", "-0.5"), noSet, 1},
        {"the same with one spike", ball("sticks=\"1\" states=\"0\"", "-0.5", "-0.5"), noSet, 1},
        {"a state just above -1 names set 0", ball("states=\"2\"", "-0.9", "1"), "", 0},
        // Without spikes no set is used, and a lone ball that Init takes fits the show's bound.
        {"no spikes and no sets", ball("sticks=\"0\" states=\"0\"", "0", "0"), "", 0},
        {"no spikes and a state past the sets", ball("sticks=\"0\" states=\"1\"", "5", "5"), "", 0},
        {"a lone ball of many empty sets", ball("sticks=\"0\" states=\"600000\"", "0", "0"), "", 0},
        {"more spikes than the show may have", many,
         "[HSpikeBall::CacheData] \"sticks\" 1048576 and \"states\" 1 bring the show's spike balls "
         "to more than 1048576 rotations.\n",
         1},
    };
    const std::string model = VqTools::BuildMs3d(VqTools::DoubleCone());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        const std::string script = std::string(kHeader) + "<demo title=\"t\" music=\"*\" >\n"
                                   "<scene id=\"s\" runtime=\"100\" active=\"1\" >\n" +
                                   c.balls + "</scene>\n</demo>\n";
        stage.Archive(VqTools::BuildXpk({{"demo.xml", script}, {"models/double_cone.ms3d", model}}));
        // A show that never finishes a frame is killed.
        const VqTest::ProgramResult result = stage.Run(Windowed(), 120000);
        EXPECT_EQ(c.line, result.output);
        EXPECT_EQ(c.status, result.status);
    }
}
