// The sample show as the build packs it (build/<build>/demo.xpk) and as the program plays it:
// from start to end, on a virtual display of its own, its sound written by SDL's disk driver.

#include "support/DiskAudio.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include "tools/lib/ModWriter.h"
#include "vq/io/MemFile.h"
#include "vq/io/loaders/ReadXPK.h"
#include "vq/script/XMLElement.h"
#include "vq/script/XMLParser.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using VqTest::ReadFile;

const std::string kArchive = std::string(VQ_BINARY_DIR) + "/demo.xpk";

// What the script's scenes add up to, in milliseconds: those that play and those passed over,
// and the song it names, as the archive holds it.
struct Timeline {
    long played = 0;
    long passed = 0;
    std::string song;
};

Timeline ReadTimeline()
{
    Vq::ReadXPK archive(kArchive.c_str());
    archive.Init();
    Vq::MemFile* script = archive.GetFile("demo.xml");
    Vq::XMLParser parser;
    Vq::XMLElement* root = parser.Parse(script->GetData(), script->GetLength());
    Timeline timeline;
    for (Vq::XMLElement* scene : root->GetChildElements())
        (atoi(scene->GetAttribute("active")) ? timeline.played : timeline.passed) +=
            atol(scene->GetAttribute("runtime"));
    Vq::MemFile* song = archive.GetFile(root->GetAttribute("music"));
    timeline.song.assign(song->GetData(), static_cast<size_t>(song->GetLength()));
    return timeline;
}

} // namespace

TEST(SampleShow, TheSongLastsAsLongAsTheScenesThatPlay)
{
    const Timeline timeline = ReadTimeline();
    openmpt_module* module = openmpt_module_create_from_memory2(
        timeline.song.data(), timeline.song.size(), openmpt_log_func_silent, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, module);
    EXPECT_NEAR(timeline.played / 1000.0, openmpt_module_get_duration_seconds(module),
                VqTools::kModRowSeconds / 2);
    openmpt_module_destroy(module);
}

TEST(SampleShow, PlaysToItsEndWithPicturesAndSound)
{
    const Timeline timeline = ReadTimeline();
    // Long enough that a run which played it would stand out.
    ASSERT_GT(timeline.passed, 10000) << "the show passes over no scene of note";
    ASSERT_GT(timeline.played, 30000);

    VqTest::VirtualDisplay display;
    VqTest::DiskAudio audio;
    VqTest::TempDir stage;
    ASSERT_FALSE(stage.Write("demo.xpk", ReadFile(kArchive)).empty());
    std::filesystem::create_directories(stage / "run");
    const std::map<std::string, std::string> environment = {
        {"DISPLAY", display.Name()},
        // A buffer of sound (512 frames, 23 ms) every 23 ms: the song is written about as fast as
        // it plays, and the test below asks sound of only half of its seconds.
        {"SDL_DISKAUDIODELAY", "23"},
        {"ASAN_OPTIONS", VqTest::WindowedAsanOptions()},
    };

    std::atomic<bool> ended(false);
    VqTest::ProgramResult result{-1, "", 0, 0};
    std::thread player([&] {
        result = VqTest::RunProgram(stage / "run", environment);
        ended = true;
    });
    // A screenshot a second, for as long as the program runs: the share of its pixels in
    // colour, which the loading screen's grey bar has none of.
    std::vector<double> coloured;
    const auto start = std::chrono::steady_clock::now();
    for (int second = 1; !ended; ++second) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        if (ended)
            break;
        try {
            coloured.push_back(display.Shot().ColouredShare());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            break;
        }
    }
    player.join();

    EXPECT_EQ(0, result.status);
    EXPECT_EQ("", result.output);
    // The whole of every active scene, and not the inactive one.
    EXPECT_GE(result.milliseconds, timeline.played);
    EXPECT_LT(result.milliseconds, timeline.played + timeline.passed);

    // Pictures from the first scenes to the last: at least three quarters of the seconds the
    // scenes play show one, the first and the last of them that far apart.
    std::vector<int> pictures;
    std::ostringstream shares;
    for (size_t i = 0; i < coloured.size(); ++i) {
        if (coloured[i] >= 0.01)
            pictures.push_back(static_cast<int>(i) + 1);
        shares << (i ? " " : "") << static_cast<int>(coloured[i] * 100);
    }
    const int seconds = static_cast<int>(timeline.played / 1000);
    EXPECT_GE(static_cast<int>(pictures.size()), seconds * 3 / 4) << "coloured % a second: " << shares.str();
    ASSERT_FALSE(pictures.empty());
    EXPECT_GE(pictures.back() - pictures.front(), seconds * 3 / 4) << "coloured % a second: " << shares.str();

    // The song, written as 16-bit stereo at the show's rate: sound in at least half of the
    // seconds it lasts.
    const std::vector<int16_t> samples = audio.Samples();
    const size_t perSecond = 2 * 22050;
    int loud = 0;
    for (size_t from = 0; from + perSecond <= samples.size(); from += perSecond) {
        int peak = 0;
        for (size_t i = from; i < from + perSecond; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        loud += peak > 1000;
    }
    EXPECT_GE(loud, seconds / 2) << samples.size() / perSecond << " s of sound written";
}
