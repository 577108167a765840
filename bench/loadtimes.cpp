// vqloadtimes: times the whole fennix program on archives that load a great deal and play next
// to nothing (one scene of 10 ms that draws none of its handlers), on a virtual display of its
// own, and prints what loading costs per archive entry and per key. Each figure is the best of
// several runs, less the best run of an empty show.
//
// usage: vqloadtimes [RUNS]    (RUNS runs a case, 3 by default)

#include "LoadShows.h"

#include "tests/support/Program.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// The best of `runs` runs of the program on the archive, in milliseconds; -1 when a run fails.
long BestRun(const VqTest::VirtualDisplay& display, const std::string& archive, int runs)
{
    VqTest::TempDir stage;
    stage.Write("demo.xpk", archive);
    std::filesystem::create_directories(stage / "run");
    const std::map<std::string, std::string> environment = {
        {"DISPLAY", display.Name()}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"SDL_AUDIODRIVER", "dummy"}};
    long best = LONG_MAX;
    for (int i = 0; i < runs; ++i) {
        const VqTest::ProgramResult result = VqTest::RunProgram(stage / "run", environment);
        if (result.status != 0 || !result.output.empty()) {
            fprintf(stderr, "vqloadtimes: the program failed (%d): %s\n", result.status, result.output.c_str());
            return -1;
        }
        best = std::min(best, result.milliseconds);
    }
    return best;
}

long Images(const VqTest::VirtualDisplay& display, std::size_t count, int runs)
{
    const auto images = VqBench::TinyImages(count);
    return BestRun(display, VqBench::ShowArchive(VqBench::ImageScript(images), images), runs);
}

long Keys(const VqTest::VirtualDisplay& display, std::size_t keys, std::size_t binds, int runs)
{
    return BestRun(display, VqBench::ShowArchive(VqBench::KeysScript(keys, binds), VqBench::TinyImages(1)), runs);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    VqTest::VirtualDisplay display;

    const long empty = Images(display, 0, runs);
    printf("empty show: %ld ms (best of %d runs)\n", empty, runs);
    double perEntry[2] = {0, 0};
    const std::size_t counts[2] = {4000, 32000};
    for (int i = 0; i < 2; ++i) {
        const long took = Images(display, counts[i], runs);
        perEntry[i] = 1000.0 * static_cast<double>(took - empty) / static_cast<double>(counts[i]);
        printf("%zu images: %ld ms, %.1f us an entry\n", counts[i], took, perEntry[i]);
    }
    printf("an entry at 32000 costs %.2f x an entry at 4000\n", perEntry[1] / perEntry[0]);

    constexpr std::size_t kKeys = 20000;
    const long alone = Keys(display, kKeys, 0, runs);
    const long bound = Keys(display, kKeys, 2000, runs);
    printf("%zu keys: %ld ms, keys alone %ld ms\n", kKeys, alone, alone - empty);
    printf("%zu keys behind 2000 binds: %ld ms, the binds add %ld ms (%.2f x the keys alone)\n", kKeys, bound,
           bound - alone, static_cast<double>(bound - alone) / static_cast<double>(alone - empty));
    return 0;
}
