// vqloadtimes: times the whole fennix program on archives that load a great deal and play next
// to nothing (one scene of 10 ms that draws none of its handlers), on a virtual display of its
// own, and prints what loading costs per archive entry and per key, in time and in processor
// time. Each figure is the best of several runs, less the best run of an empty show.
//
// usage: vqloadtimes [RUNS]    (RUNS runs a case, 5 by default)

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
#include <sys/resource.h>

namespace {

// What one case took at best: the run's time and the processor time the program used, in
// milliseconds.
struct Took {
    long wall = -1;
    long cpu = -1;
};

// Processor time used by the children that have ended so far, in milliseconds.
long ChildrenCpu()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000L + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The best of `runs` runs of the program on the archive; -1 when a run fails.
Took BestRun(const VqTest::VirtualDisplay& display, const std::string& archive, int runs)
{
    VqTest::TempDir stage;
    stage.Write("demo.xpk", archive);
    std::filesystem::create_directories(stage / "run");
    const std::map<std::string, std::string> environment = {
        {"DISPLAY", display.Name()}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"SDL_AUDIODRIVER", "dummy"}};
    Took best{LONG_MAX, LONG_MAX};
    for (int i = 0; i < runs; ++i) {
        const long cpu = ChildrenCpu();
        const VqTest::ProgramResult result = VqTest::RunProgram(stage / "run", environment);
        if (result.status != 0 || !result.output.empty()) {
            fprintf(stderr, "vqloadtimes: the program failed (%d): %s\n", result.status, result.output.c_str());
            exit(1);
        }
        best.wall = std::min(best.wall, result.milliseconds);
        best.cpu = std::min(best.cpu, ChildrenCpu() - cpu);
    }
    return best;
}

Took Images(const VqTest::VirtualDisplay& display, std::size_t count, int runs)
{
    const auto images = VqBench::TinyImages(count);
    return BestRun(display, VqBench::ShowArchive(VqBench::ImageScript(images), images), runs);
}

Took Keys(const VqTest::VirtualDisplay& display, std::size_t keys, std::size_t binds, int runs)
{
    return BestRun(display, VqBench::ShowArchive(VqBench::KeysScript(keys, binds), VqBench::TinyImages(1)), runs);
}

} // namespace

// Microseconds per item of what `took` costs beyond `base`.
double PerItem(long took, long base, std::size_t items)
{
    return 1000.0 * static_cast<double>(took - base) / static_cast<double>(items);
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    VqTest::VirtualDisplay display;

    const Took empty = Images(display, 0, runs);
    printf("empty show: %ld ms, %ld ms of processor time (best of %d runs)\n", empty.wall, empty.cpu, runs);
    double wall[2], cpu[2];
    const std::size_t counts[2] = {4000, 32000};
    for (int i = 0; i < 2; ++i) {
        const Took took = Images(display, counts[i], runs);
        wall[i] = PerItem(took.wall, empty.wall, counts[i]);
        cpu[i] = PerItem(took.cpu, empty.cpu, counts[i]);
        printf("%zu images: %ld ms, %.1f us an entry; processor %ld ms, %.1f us an entry\n", counts[i], took.wall,
               wall[i], took.cpu, cpu[i]);
    }
    printf("an entry at 32000 costs %.2f x an entry at 4000 (processor time: %.2f x)\n", wall[1] / wall[0],
           cpu[1] / cpu[0]);

    constexpr std::size_t kKeys = 20000;
    const Took alone = Keys(display, kKeys, 0, runs);
    const Took bound = Keys(display, kKeys, 2000, runs);
    const auto ratio = [](long a, long b) { return static_cast<double>(a) / static_cast<double>(b); };
    printf("%zu keys: %ld ms, keys alone %ld ms; processor %ld ms, keys alone %ld ms\n", kKeys, alone.wall,
           alone.wall - empty.wall, alone.cpu, alone.cpu - empty.cpu);
    printf("%zu keys behind 2000 binds: %ld ms, the binds add %ld ms (%.2f x the keys alone); processor %ld ms, "
           "the binds add %ld ms (%.2f x)\n",
           kKeys, bound.wall, bound.wall - alone.wall, ratio(bound.wall - alone.wall, alone.wall - empty.wall),
           bound.cpu, bound.cpu - alone.cpu, ratio(bound.cpu - alone.cpu, alone.cpu - empty.cpu));
    return 0;
}
