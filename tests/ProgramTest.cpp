// The fennix program as it is started: from a folder whose parent may hold demo.xpk.

#include "support/Program.h"
#include "support/TempDir.h"
#include "tools/lib/Fixtures.h"
#include "tools/lib/XpkWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <string>

namespace {

// A fresh TMP with the archive, if any, at TMP/demo.xpk, and the program run from TMP/run.
struct Stage {
    VqTest::TempDir dir;
    Stage() { std::filesystem::create_directories(dir / "run"); }
    void Archive(const std::string& bytes) const { dir.Write("demo.xpk", bytes); }
    VqTest::ProgramResult Run(const std::map<std::string, std::string>& environment = {},
                              long limitMilliseconds = 0) const
    {
        return VqTest::RunProgram(dir / "run", environment, limitMilliseconds);
    }
};

const char* const kHeader = "<?xml version=\"1.0\"?>\n";

// For a run that opens the window. SDL_Quit unloads the OpenGL driver before the program ends,
// so that a leak check at exit would take the driver's own allocations for leaks of no known
// library; the show tests check the same code for leaks in a process that keeps the driver.
std::map<std::string, std::string> Windowed()
{
    const char* options = getenv("ASAN_OPTIONS");
    return {{"ASAN_OPTIONS", std::string(options ? options : "") + ":detect_leaks=0"}};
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
