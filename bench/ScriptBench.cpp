// Reading scripts: the whole interpreter (lines, element tree, scenes, handlers and their keys)
// against a plain pass that splits the same text into lines; and keys behind many binds of
// their scene against the same keys alone.

#include "RunAgainstFloor.h"
#include "LoadShows.h"
#include "ScriptRun.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void ScriptReading(benchmark::State& state)
{
    // The argument is in units of 1048576 bytes, and the text comes out slightly larger.
    const std::string text = VqBench::SizedScript(static_cast<std::size_t>(state.range(0)) << 20);
    const std::unique_ptr<Vq::MemFile> file = VqBench::ScriptFile(text);
    std::unique_ptr<VqBench::ScriptRun> run;
    // Each iteration parses with a new interpreter. Replacing the old one here also keeps its
    // destruction out of the timed part.
    VqBench::RunAgainstFloor(
        state, [&] { run = std::make_unique<VqBench::ScriptRun>(file.get()); },
        [&] {
            std::vector<std::string> lines;
            std::size_t start = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\n') {
                    // Each line keeps its newline: "ab\ncd\n" gives two strings of three
                    // characters. Text after the last newline would be dropped, but the script's
                    // footer ends with one.
                    lines.emplace_back(text, start, i + 1 - start);
                    start = i + 1;
                }
            }
            benchmark::DoNotOptimize(lines.data());
        },
        [&] { run->Parse(); });
    // The interpreter holds a bare pointer to the file, so it goes first.
    run.reset();
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}

BENCHMARK(ScriptReading)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void KeysBehindBinds(benchmark::State& state)
{
    constexpr std::size_t kKeys = 20000;
    const std::unique_ptr<Vq::MemFile> alone = VqBench::ScriptFile(VqBench::KeysScript(kKeys, 0));
    // Same keys, but with the binds declared ahead of them, so the subject's time also includes
    // reading the bind lines themselves.
    const std::unique_ptr<Vq::MemFile> bound =
        VqBench::ScriptFile(VqBench::KeysScript(kKeys, static_cast<std::size_t>(state.range(0))));
    std::unique_ptr<VqBench::ScriptRun> floor, subject;
    VqBench::RunAgainstFloor(
        state,
        [&] {
            floor = std::make_unique<VqBench::ScriptRun>(alone.get());
            subject = std::make_unique<VqBench::ScriptRun>(bound.get());
        },
        [&] { floor->Parse(); }, [&] { subject->Parse(); });
    floor.reset();
    subject.reset();
}

// With 0 binds both scripts are identical, so that ratio should lie near 1 and shows the noise in
// the others.
BENCHMARK(KeysBehindBinds)->Arg(0)->Arg(100)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
