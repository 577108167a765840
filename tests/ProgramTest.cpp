// The fennix program as it is started: from a folder whose parent may hold demo.xpk.

#include "support/HugePngs.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "tools/lib/XpkWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A fresh TMP with the archive, if any, at TMP/demo.xpk, and the program run from TMP/run.
struct Stage {
    VqTest::TempDir dir;
    Stage() { std::filesystem::create_directories(dir / "run"); }
    void Archive(const std::string& bytes) const { dir.Write("demo.xpk", bytes); }
    VqTest::ProgramResult Run(const std::map<std::string, std::string>& environment = {}) const
    {
        return VqTest::RunProgram(dir / "run", environment);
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
