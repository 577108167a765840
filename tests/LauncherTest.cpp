// The README's first command, tools/play.sh, as it runs on a machine with no display: the
// launcher starts a virtual display of its own, plays the show there and ends the display with
// the player. It plays this build's program and sample show as they are, and ends each show
// after a few seconds.

#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The launcher's line when it plays on a virtual display, and the player's when it finds no
// sound device: the only lines of a show that played.
const char* const kVirtualLine = "No display is set: playing on a virtual one.";
const char* const kNoSoundLine = "[Music::Init] Failed to init sound.";

// How long each show plays: past the 1.5 s pause and the loading, into the scenes.
const char* const kShowSeconds = "4";

// What one launch left: the launcher's result, and the processes that outlived it.
struct Launch {
    VqTest::ProgramResult result;
    std::vector<std::string> leftovers;
};

// The launcher's processes that outlive it are handed to this process (a subreaper while the
// fixture lives), not to init: after a launch, every child of this process is a leftover.
class Launcher : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)); }
    void TearDown() override
    {
        EndLeftovers();
        prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
    }

    // Runs tools/play.sh from the source folder with no display, on the build folder `build`
    // as it is.
    static Launch Play(const std::string& build)
    {
        Launch launch;
        launch.result = VqTest::RunCommand({"bash", "tools/play.sh"}, VQ_SOURCE_DIR,
                                           {
                                               {"DISPLAY", ""},
                                               {"VQ_PLAY_BUILD", build},
                                               {"VQ_PLAY_SECONDS", kShowSeconds},
                                               {"ASAN_OPTIONS", VqTest::WindowedAsanOptions()},
                                           },
                                           // The show's seconds, the player's 10 s to quit, and more.
                                           60000, VqTest::Output::PipeWithErrors);
        launch.leftovers = EndLeftovers();
        return launch;
    }

    // Kills and reaps this process's children; returns their "pid (name)".
    static std::vector<std::string> EndLeftovers()
    {
        std::vector<std::string> left;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream file(entry.path() / "stat");
            std::string stat;
            std::getline(file, stat);
            // "pid (name) state ppid ...", where the name may hold spaces and parentheses.
            const size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 1));
            std::string state;
            long parent = 0;
            rest >> state >> parent;
            if (parent != getpid())
                continue;
            left.push_back(stat.substr(0, close + 1));
            const pid_t pid = std::stoi(name);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return left;
    }
};

// What went wrong in a launch that should end with `status` having printed `lines` (and the
// sound line, if at all, anywhere): "" when nothing did.
std::string Fault(const Launch& launch, int status, const std::vector<std::string>& lines)
{
    std::ostringstream fault;
    if (launch.result.status != status)
        fault << "status " << launch.result.status << " instead of " << status << "\n";
    std::vector<std::string> printed;
    std::istringstream output(launch.result.output);
    for (std::string line; std::getline(output, line);)
        if (line != kNoSoundLine)
            printed.push_back(line);
    if (printed != lines)
        fault << "printed:\n" << launch.result.output << "\n";
    for (const std::string& left : launch.leftovers)
        fault << "still running after the launcher: " << left << "\n";
    return fault.str();
}

} // namespace

TEST_F(Launcher, PlaysTheSampleShowOnItsVirtualDisplayEveryTime)
{
    // This build's player and archive, never those of another build.
    const std::string build = VQ_BINARY_DIR;
    ASSERT_EQ(build + "/fennix", VQ_PROGRAM);
    ASSERT_TRUE(std::filesystem::is_regular_file(build + "/demo.xpk"));

    // A window is refused, if at all, now and then, the more often the busier the machine:
    // each launch is a fresh display and a fresh player.
    const int launches = 12;
    int failed = 0;
    for (int i = 1; i <= launches; ++i) {
        const std::string fault = Fault(Play(build), 0, {kVirtualLine});
        if (!fault.empty()) {
            ++failed;
            ADD_FAILURE() << "launch " << i << ": " << fault;
        }
    }
    EXPECT_EQ(0, failed) << failed << " of " << launches << " launches failed";
}

// A window refused once in so many launches is a matter of the machine's load; a display that
// resets when its last client leaves is plain every time. This player leaves a mark on the
// display, lets go of it (as SDL does before it opens the window), gives the server a moment
// to reset and comes back for the mark, which a reset wipes.
TEST_F(Launcher, ItsDisplayKeepsRunningWhenTheLastClientLeaves)
{
    VqTest::TempDir build;
    const std::string player = build.Write("fennix", "#!/bin/sh\n"
                                                     "xprop -root -f VQ_MARK 8s -set VQ_MARK kept || exit 2\n"
                                                     "sleep 1\n"
                                                     "xprop -root VQ_MARK | grep -q '\"kept\"' && exit 0\n"
                                                     "echo 'The display was reset.'\n"
                                                     "exit 3\n");
    std::filesystem::permissions(player, std::filesystem::perms::owner_all);
    EXPECT_EQ("", Fault(Play(build.Path()), 0, {kVirtualLine}));
}

TEST_F(Launcher, PassesOnThePlayersErrorAndEndsItsDisplay)
{
    // A build folder of this build's player and no archive: the player fails on its own.
    VqTest::TempDir build;
    std::filesystem::create_symlink(VQ_PROGRAM, build / "fennix");
    EXPECT_EQ("", Fault(Play(build.Path()), 1, {kVirtualLine, "[ReadXPK::Init] Can't open archive ../demo.xpk."}));
}
